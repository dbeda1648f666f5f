/*
 * Times the splash: LoadMainScene starts a coroutine that requests the ad, waits, raises loading
 * and then shows the ad if it is ready. Update sees loading and starts the scene load, which
 * drives the bar.
 */
#include "app/Splash.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "profile/GameCenter.h"

namespace sc {

void Splash::Start() {
    engine().screenNeverSleeps = true;
    if (Text* t = buildVersionText.get()) t->text = "Version: v" + Device::Version();
}

void Splash::LoadMainScene() {
    StartCoroutine(LoadScene());
}

Routine Splash::LoadScene() {
    if (AppOpenAd* ad = _appOpenAdObject.get()) ad->LoadAd();
    co_await WaitForSeconds(waitTime);
    // Raised before the ad is looked at, so a missing or unloaded ad does not hold up the scene.
    loading = true;
    AppOpenAd* ad = _appOpenAdObject.get();
    if (!ad) {
        Log::Error("Tarnwick Ads: _appOpenAdObject missing in Splash script inspector");
    } else if (ad->IsAdLoaded()) {
        const GameCenter* wallet = GameCenter::gameCenter.get();
        ad->newPlayer = wallet && wallet->newPlayer();
        ad->ShowAd();
    } else {
        ad->LoadAd();
    }
}

void Splash::Update() {
    // loadScene latches, so one load starts however many frames follow.
    if (loading && !loadScene) {
        loadScene = true;
        if (Slider* s = sliderBar.get()) s->gameObject().SetActive(true);
        StartCoroutine(LoadNewScene(LoadingSceneName));
    }
}

Routine Splash::LoadNewScene(std::string sceneName) {
    auto op = engine().LoadSceneAsync(sceneName);
    while (!op->isDone) {
        // The bar shows whole steps only: empty until the load reaches 90 %, then full.
        float r = std::clamp(op->progress / 0.9f, 0.0f, 1.0f);
        // Progress 0.45 gives r = 0.5, which the cast cuts to 0.
        if (Slider* s = sliderBar.get()) s->value = static_cast<float>(static_cast<int>(r));
        co_await NextFrame{};
    }
}

}  // namespace sc
