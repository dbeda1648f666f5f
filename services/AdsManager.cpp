/*
 * Passes show and hide requests on to the ad objects the scene supplies, and offers the rating
 * popup. Start publishes the component through `instance`, which other components use to reach it.
 * Full-screen ads are presented either at once or from a coroutine that first puts up a loading
 * notice. Both rewarded entry points share one ad object and its listener list, so each clears
 * that list before presenting.
 */
#include "services/AdsManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"

namespace sc {

void AdsManager::Start() {
    instance.Reset(this);
}

// A scene that leaves a reference unset loses that ad kind, not the run.
void AdsManager::ShowBannerAt(BannerAd* banner, int code) {
    if (!banner) return;
    banner->SetPosition(code);  // codes outside 0 to 5 leave the banner where it was
    banner->gameObject().SetActive(true);
}

void AdsManager::ShowBannerAd(BannerPosition position) {
    if (disableAds) return;
    ShowBannerAt(_bannerAdObject.get(), static_cast<int>(position));
}

void AdsManager::ShowCustomBannerAd(CustomBannerPosition position) {
    if (disableAds) return;
    ShowBannerAt(_customBannerAdObject.get(), static_cast<int>(position));
}

void AdsManager::ShowAdaptiveBannerAd(AdaptiveBannerPosition position) {
    if (disableAds) return;
    // A value that is neither Top nor Bottom keeps -1, which shows the banner without moving it.
    int code = -1;
    if (position == AdaptiveBannerPosition::Top) code = static_cast<int>(BannerPosition::TopCenter);
    if (position == AdaptiveBannerPosition::Bottom)
        code = static_cast<int>(BannerPosition::BottomCenter);
    ShowBannerAt(_adaptiveBannerAdObject.get(), code);
}

// The hide calls don't look at `disableAds`, so a banner already on screen can be taken down after
// the flag is set.
void AdsManager::HideBanner() {
    if (BannerAd* b = _bannerAdObject.get()) b->gameObject().SetActive(false);
}
void AdsManager::HideAdaptiveBanner() {
    if (BannerAd* b = _adaptiveBannerAdObject.get()) b->gameObject().SetActive(false);
}
void AdsManager::HideCustomBanner() {
    if (BannerAd* b = _customBannerAdObject.get()) b->gameObject().SetActive(false);
}

void AdsManager::ShowInterstitialAd(bool showAdLoadingText) {
    if (disableAds) return;
    InterstitialAd* ad = _interstitialAdObject.get();
    if (!ad) return;
    // Present is called directly without a readiness test; the notice is started only for a ready
    // ad, so players don't wait for one that can't follow.
    if (!showAdLoadingText) {
        ad->Present();
    } else if (ad->IsReady()) {
        StartCoroutine(InterstitialAdShowRoutine());
    }
}

void AdsManager::ShowRewardedInterstitialAd(bool showAdLoadingText) {
    RewardedAd* ad = _rewardedAdObject.get();
    if (!ad) return;
    // Drops the callback of an earlier ShowRewardedAd, which would otherwise be run by this ad's
    // reward as well.
    ad->onUserEarnedReward.RemoveAllListeners();
    if (!showAdLoadingText) {
        ad->Present();
    } else if (ad->IsReady()) {
        StartCoroutine(RewardedInterstitialAdShowRoutine());
    }
}

void AdsManager::ShowRewardedAd(std::function<void()> OnReward) {
    RewardedAd* ad = _rewardedAdObject.get();
    if (!ad) return;
    ad->onUserEarnedReward.RemoveAllListeners();
    // An empty function is not registered; the ad is still presented.
    if (OnReward) ad->onUserEarnedReward.AddListener(std::move(OnReward));
    ad->Present();
}

Routine AdsManager::InterstitialAdShowRoutine() {
    return NoticeThenPresent(_interstitialAdObject.get());
}
Routine AdsManager::RewardedInterstitialAdShowRoutine() {
    return NoticeThenPresent(_rewardedAdObject.get());
}

// Real-time waits, so the notice also comes and goes over a paused game.
Routine AdsManager::NoticeThenPresent(FullScreenAd* ad) {
    // The ad may be destroyed during the wait, so it is held by Ref and looked up again afterwards
    // instead of using the raw pointer.
    Ref<FullScreenAd> target(ad);
    if (GameObject* bg = adLoadingBG.get()) bg->SetActive(true);
    co_await WaitForSecondsRealtime(2);
    if (FullScreenAd* a = target.get()) a->Present();
    // The notice stays up for another second after Present, 3 s in all.
    co_await WaitForSecondsRealtime(1);
    if (GameObject* bg = adLoadingBG.get()) bg->SetActive(false);
}

void AdsManager::ShowRatingScreen() {
    SaveStore* store = engine().store();
    // Without a store it can't be known whether the player has rated, so nothing is offered.
    if (!store || store->ReadInt(keys::RatingCompleted, 0) != 0) return;
    // This front end outlives scenes; a popup of the scene on screen stands in for an unset one.
    RatingManager* rating = _ratingManager.get();
    if (!rating) rating = engine().FindComponent<RatingManager>();
    if (rating) rating->ShowRatePopup();
}

}  // namespace sc
