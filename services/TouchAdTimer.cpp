#include "services/TouchAdTimer.h"

#include "platform/core/Engine.h"
#include "services/AdsManager.h"

namespace sc {

void TouchAdTimer::Start() {
    instance.Reset(this);
}

void TouchAdTimer::StartTouchAdTimer() {
    timeSinceLastTouch = 0;
    idle_ = 0;
    _timer = true;
}

void TouchAdTimer::PauseTouchAdTimer() {
    _timer = false;
}

// On the desktop the keys, the pads and the mouse are the player's touch.
bool TouchAdTimer::Touched() {
    if (!engine().input.AnyActivity()) return false;
    timeSinceLastTouch = 0;
    idle_ = 0;
    return true;
}

// A tap or a pointer move can fall in a frame that runs no physics step.
void TouchAdTimer::Update() {
    if (_timer) Touched();
}

void TouchAdTimer::FixedUpdate() {
    if (!_timer || Touched()) return;
    // Far below one physics step, far above the rounding of the float step.
    constexpr double kTolerance = 1e-4;
    if (timeSinceLastTouch != static_cast<float>(idle_))
        idle_ = timeSinceLastTouch;  // set from outside
    idle_ += engine().time.fixedDeltaTime;
    timeSinceLastTouch = static_cast<float>(idle_);
    if (idle_ + kTolerance >= maxTimeWithoutTouch) {
        timeSinceLastTouch = 0;
        idle_ = 0;
        if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd(true);
    }
}

}  // namespace sc
