#pragma once
// The ads front end as the start-up chain builds it, in a small scene for tests, with provider
// settings that keep the timings short and every load filled.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Engine.h"
#include "services/AdsManager.h"
#include "services/TouchAdTimer.h"

namespace sc::test {

inline void WriteAdsSettings(Engine& e, const std::string& json) {
    std::ofstream(e.assets() / "ads.json") << json;
}

inline const char* kQuickAds = R"({"frequencyCapSeconds": 0, "closeSeconds": 1,
  "interstitial": {"loadSeconds": 0.5, "fillRate": 1, "showSeconds": 2},
  "rewarded": {"loadSeconds": 0.5, "fillRate": 1, "showSeconds": 4}})";

// `extra` is appended to the scene's object list (a leading comma included).
inline std::string AdsScene(bool bannersShown = false, const std::string& rewardBinding = "",
                            const std::string& extra = "") {
    std::string active = bannersShown ? "true" : "false";
    return R"({"objects": [
      {"name": "Ads", "components": [
        {"type": "AdsManager", "fields": {"_bannerAdObject": "./Banner", "_adaptiveBannerAdObject": "./Adaptive",
          "_customBannerAdObject": "./Custom", "_interstitialAdObject": "./Interstitial",
          "_rewardedAdObject": "./Rewarded", "adLoadingBG": "./Notice"}}],
       "children": [
        {"name": "Banner", "active": )" +
           active +
           R"(, "components": [{"type": "BannerAd", "fields": {"placement": "banner", "position": 2}}]},
        {"name": "Custom", "active": )" +
           active +
           R"(, "components": [{"type": "BannerAd", "fields": {"placement": "custom-banner", "position": 4}}]},
        {"name": "Adaptive", "active": )" +
           active +
           R"(, "components": [{"type": "BannerAd", "fields": {"placement": "adaptive-banner", "position": 0}}]},
        {"name": "Notice", "active": false, "components": [{"type": "AdLoadingNotice"}]},
        {"name": "Interstitial", "components": [{"type": "InterstitialAd"}]},
        {"name": "Rewarded", "components": [{"type": "RewardedAd", "fields": {"onUserEarnedReward": [)" +
           rewardBinding + R"(]}}]}
       ]},
      {"name": "Touch", "components": [{"type": "TouchAdTimer"}]})" +
           extra + "]}";
}

}  // namespace sc::test
