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
    Ref<GameObject> rewardOneGiven;
    Ref<GameObject> rewardTwoGiven;

    void ShowRewardedAdOne();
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

    static void Reflect(TypeBuilder<DemoScript>& t);

  private:
    AdsManager* Ads() const;
    void Banner(BannerPosition p);
};

}  // namespace sc
