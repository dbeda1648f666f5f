#include "app/LoadingManager.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "services/AdsManager.h"
#include "services/TouchAdTimer.h"

namespace sc {

// Runs while the scene loads, before any of its components has started: whatever the previous
// scene left (a pause, muted audio, its banners), the new one begins from normal play.
void LoadingManager::OnEnable() {
    instance.Reset(this);
    engine().time.timeScale = 1;
    Audio::SetPaused(engine(), false);
    if (TouchAdTimer* touch = TouchAdTimer::instance.get()) touch->StartTouchAdTimer();
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->HideBanner();
        ads->HideCustomBanner();
        ads->HideAdaptiveBanner();
    }
}

void LoadingManager::LoadScene(std::string sceneName) {
    engine().time.timeScale = 1;  // the caller may come from a paused game
    AdsManager* ads = AdsManager::instance.get();
    if (ads) ads->HideAdaptiveBanner();
    if (!loadingSprites.empty()) {
        int i = engine().RandomRange(0, static_cast<int>(loadingSprites.size()));
        if (Image* img = loadingImage.get()) img->sprite = loadingSprites[static_cast<size_t>(i)];
    }
    if (ads && ads->disableAds)
        for (auto& o : adObjects)
            if (GameObject* g = o.get()) g->SetActive(false);
    if (GameObject* panel = LoadingPanel.get()) panel->SetActive(true);
    // No idle-time interstitial in the middle of a load.
    if (TouchAdTimer* touch = TouchAdTimer::instance.get()) touch->PauseTouchAdTimer();
    StartCoroutine(LoadNewScene(std::move(sceneName)));
}

float LoadingManager::BarValue(float progress) {
    return std::clamp(progress / 0.9f, 0.0f, 1.0f);
}

Routine LoadingManager::LoadNewScene(std::string sceneName) {
    co_await WaitForSeconds(waitTime);
    auto op = engine().LoadSceneAsync(sceneName);
    while (!op->isDone) {
        if (Slider* bar = sliderBar.get()) bar->value = BarValue(op->progress);
        co_await NextFrame{};
    }
}

}  // namespace sc
