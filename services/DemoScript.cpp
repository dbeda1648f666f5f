/*
 * Forwards parameterless button calls to the ads front end and shows a marker object when a reward
 * arrives. Interstitial and banner calls go straight through Ads(), while the two rewarded calls
 * also pass a callback that comes back to this component. With no front end found, the ad calls do
 * nothing.
 */
#include "services/DemoScript.h"

#include "platform/core/GameObject.h"

namespace sc {

// The front end lives in the start-up chain, out of reach of this scene's data.
AdsManager* DemoScript::Ads() const {
    return adsManager ? adsManager.get() : AdsManager::instance.get();
}

// Accepts an unset reference, so a panel without one of its objects still works.
static void SetActive(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}

// The callbacks hold a Ref: the reward may come after this scene has gone.
void DemoScript::ShowRewardedAdOne() {
    if (AdsManager* a = Ads())
        a->ShowRewardedAd([self = Ref<DemoScript>(this)] {
            // Empty once this component is destroyed; the reward then has no marker to show.
            if (self) self->OnRewardOneComplete();
        });
}
void DemoScript::ShowRewardedAdTwo() {
    if (AdsManager* a = Ads())
        a->ShowRewardedAd([self = Ref<DemoScript>(this)] {
            if (self) self->OnRewardTwoComplete();
        });
}
void DemoScript::OnRewardOneComplete() {
    SetActive(rewardOneGiven, true);
}
void DemoScript::OnRewardTwoComplete() {
    SetActive(rewardTwoGiven, true);
}

// Presents at once; the Loading variant shows the notice first, and only if the ad is ready.
void DemoScript::ShowInterstitialNoLoading() {
    if (AdsManager* a = Ads()) a->ShowInterstitialAd(false);
}
void DemoScript::ShowInterstitialLoading() {
    if (AdsManager* a = Ads()) a->ShowInterstitialAd(true);
}

void DemoScript::Banner(BannerPosition p) {
    if (AdsManager* a = Ads()) a->ShowBannerAd(p);
}
void DemoScript::ShowBanner_TopLeft() {
    Banner(BannerPosition::TopLeft);
}
void DemoScript::ShowBanner_TopCenter() {
    Banner(BannerPosition::TopCenter);
}
void DemoScript::ShowBanner_TopRight() {
    Banner(BannerPosition::TopRight);
}
void DemoScript::ShowBanner_BottomLeft() {
    Banner(BannerPosition::BottomLeft);
}
void DemoScript::ShowBanner_BottomCenter() {
    Banner(BannerPosition::BottomCenter);
}
void DemoScript::ShowBanner_BottomRight() {
    Banner(BannerPosition::BottomRight);
}
void DemoScript::HideBanner() {
    if (AdsManager* a = Ads()) a->HideBanner();
}
// Toggles an object of this scene without going through Ads(), so `disableAds` has no effect on
// it.
void DemoScript::ShowLoadingBanner() {
    SetActive(_loadingBanner, true);
}
void DemoScript::HideLoadingBanner() {
    SetActive(_loadingBanner, false);
}

}  // namespace sc
