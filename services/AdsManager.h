#pragma once
#include <functional>

#include "platform/ads/BannerAd.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "services/RatingManager.h"

namespace sc {

// The values are the ads SDK's banner position codes.
enum class BannerPosition {
    TopCenter = 0,
    TopLeft = 1,
    TopRight = 2,
    BottomCenter = 3,
    BottomLeft = 4,
    BottomRight = 5
};
enum class CustomBannerPosition {
    TopCenter = 0,
    TopLeft = 1,
    TopRight = 2,
    BottomCenter = 3,
    BottomLeft = 4,
    BottomRight = 5
};
enum class AdaptiveBannerPosition { Top = 0, Bottom = 1 };

// The one place the game shows and hides ads through. Banners and interstitials are refused
// silently while `disableAds` holds; rewarded ads are not.
class AdsManager : public Component {
  public:
    static inline Ref<AdsManager> instance;

    bool disableAds = true;  // until the remote configuration says otherwise
    Ref<BannerAd> _bannerAdObject;
    Ref<BannerAd> _adaptiveBannerAdObject;
    Ref<BannerAd> _customBannerAdObject;
    Ref<InterstitialAd> _interstitialAdObject;
    Ref<RewardedAd> _rewardedAdObject;
    Ref<GameObject> adLoadingBG;
    Ref<RatingManager> _ratingManager;

    void Start() override;

    void ShowBannerAd(BannerPosition position);
    void HideBanner();
    void ShowAdaptiveBannerAd(AdaptiveBannerPosition position);
    void HideAdaptiveBanner();
    void ShowCustomBannerAd(CustomBannerPosition position);
    void HideCustomBanner();
    void ShowInterstitialAd(bool showAdLoadingText);
    void ShowRewardedInterstitialAd(bool showAdLoadingText);
    // `OnReward` may outlive its caller's scene (it stays registered until the next rewarded
    // request), so it should hold Refs, not raw pointers.
    void ShowRewardedAd(std::function<void()> OnReward);
    // Offers the rating popup until the player has rated; not gated by `disableAds`.
    void ShowRatingScreen();

    Routine InterstitialAdShowRoutine();
    Routine RewardedInterstitialAdShowRoutine();

    SC_REFLECT(AdsManager) {
        t.SC_FIELD(disableAds)
            .SC_FIELD(_bannerAdObject)
            .SC_FIELD(_adaptiveBannerAdObject)
            .SC_FIELD(_customBannerAdObject)
            .SC_FIELD(_interstitialAdObject)
            .SC_FIELD(_rewardedAdObject)
            .SC_FIELD(adLoadingBG)
            .SC_FIELD(_ratingManager)
            .SC_OP(ShowBannerAd)
            .SC_OP(HideBanner)
            .SC_OP(ShowAdaptiveBannerAd)
            .SC_OP(HideAdaptiveBanner)
            .SC_OP(ShowCustomBannerAd)
            .SC_OP(HideCustomBanner)
            .SC_OP(ShowInterstitialAd)
            .SC_OP(ShowRewardedInterstitialAd)
            .SC_OP(ShowRatingScreen);
    }

  private:
    Routine NoticeThenPresent(FullScreenAd* ad);
    void ShowBannerAt(BannerAd* banner, int code);
};

}  // namespace sc
