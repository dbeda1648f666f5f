/*
 * Declares a panel whose operations take no arguments, so each banner corner and each interstitial
 * variant has a method of its own. The ad requests are passed to an AdsManager, while the reward
 * markers and loading banner are objects the panel switches itself.
 */
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "services/AdsManager.h"

namespace sc {

// The ads test panel: buttons for each ads front end operation.
class DemoScript : public Component {
  public:
    Ref<AdsManager> adsManager;  // unset: the front end's single instance
    Ref<GameObject> _loadingBanner;
    // Activated by OnRewardOneComplete; nothing in this class hides it again.
    Ref<GameObject> rewardOneGiven;
    Ref<GameObject> rewardTwoGiven;

    void ShowRewardedAdOne();
    // Run by the callback given to ShowRewardedAdOne, and also exposed as an operation, so it can
    // be triggered without an ad.
    void OnRewardOneComplete();
    void ShowRewardedAdTwo();
    void OnRewardTwoComplete();
    void ShowInterstitialNoLoading();
    void ShowInterstitialLoading();
    void ShowBanner_TopLeft();
    void ShowBanner_TopCenter();
    void ShowBanner_TopRight();
    void ShowBanner_BottomLeft();
    void ShowBanner_BottomCenter();
    void ShowBanner_BottomRight();
    void HideBanner();
    void ShowLoadingBanner();
    void HideLoadingBanner();

    SC_REFLECT(DemoScript) {
        t.SC_FIELD(adsManager)
            .SC_FIELD(_loadingBanner)
            .SC_FIELD(rewardOneGiven)
            .SC_FIELD(rewardTwoGiven)
            .SC_OP(ShowRewardedAdOne)
            .SC_OP(OnRewardOneComplete)
            .SC_OP(ShowRewardedAdTwo)
            .SC_OP(OnRewardTwoComplete)
            .SC_OP(ShowInterstitialNoLoading)
            .SC_OP(ShowInterstitialLoading)
            .SC_OP(ShowBanner_TopLeft)
            .SC_OP(ShowBanner_TopCenter)
            .SC_OP(ShowBanner_TopRight)
            .SC_OP(ShowBanner_BottomLeft)
            .SC_OP(ShowBanner_BottomCenter)
            .SC_OP(ShowBanner_BottomRight)
            .SC_OP(HideBanner)
            .SC_OP(ShowLoadingBanner)
            .SC_OP(HideLoadingBanner);
    }

  private:
    // May return null when `adsManager` is unset and no front end has started; callers must test
    // it.
    AdsManager* Ads() const;
    // Shared by the six ShowBanner_ methods.
    void Banner(BannerPosition p);
};

}  // namespace sc
