/*
 * Runs an app-open ad on two real-time countdowns: LoadAd starts the first, Update marks the ad
 * loaded when it runs out, and ShowAd uses up that load and starts the second.
 */
#include "platform/ads/AppOpenAd.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace sc {

void AppOpenAd::LoadAd() {
    if (loaded_ || loading_) return;
    loading_ = true;
    loadLeft_ = loadSeconds;
}

void AppOpenAd::ShowAd() {
    if (!loaded_) return;
    loaded_ = false;
    ++shown_;
    showLeft_ = showSeconds;
    Log::Info("ads: app-open ad shown");
}

void AppOpenAd::ForceReady(bool ready) {
    loaded_ = ready;
    loading_ = false;
}

void AppOpenAd::Update() {
    double dt = engine().time.unscaledDeltaTime;
    if (showLeft_ > 0) showLeft_ -= dt;
    if (loading_) {
        loadLeft_ -= dt;
        if (loadLeft_ <= 0) {
            loading_ = false;
            loaded_ = true;
        }
    }
}

}  // namespace sc
