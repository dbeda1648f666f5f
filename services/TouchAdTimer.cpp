#include "services/TouchAdTimer.h"

#include "platform/core/Engine.h"
#include "services/AdsManager.h"

namespace sc {

void TouchAdTimer::Start() {
    instance.Reset(this);
}

void TouchAdTimer::StartTouchAdTimer() {
    timeSinceLastTouch = 0;
    _timer = true;
}

void TouchAdTimer::PauseTouchAdTimer() {
    _timer = false;
}

void TouchAdTimer::FixedUpdate() {
    if (!_timer) return;
    const Input& in = engine().input;
    if (in.TouchCount() > 0 || in.GetMouseButton(0)) {
        timeSinceLastTouch = 0;
        return;
    }
    timeSinceLastTouch += engine().time.fixedDeltaTime;
    if (timeSinceLastTouch >= maxTimeWithoutTouch) {
        timeSinceLastTouch = 0;
        if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd(true);
    }
}

}  // namespace sc
