#include "services/GameplayAdTimer.h"

#include "platform/core/Engine.h"
#include "services/AdsManager.h"

namespace sc {

void GameplayAdTimer::Reload() {
    _minCount = minuteCount;
    _secCount = secondCount;
    _milliCount = milliCount;
    tenths_ = milliCount;
}

void GameplayAdTimer::Start() {
    Reload();
}

void GameplayAdTimer::ShowAd() {
    Reload();
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd(true);
}

void GameplayAdTimer::Update() {
    // Far below one frame's step at any frame rate, far above the rounding of the frame step.
    constexpr double kTolerance = 1e-4;
    if (_milliCount != static_cast<float>(tenths_)) tenths_ = _milliCount;  // set from outside
    tenths_ -= 10.0 * engine().time.deltaTime;
    if (tenths_ <= kTolerance) {
        --_secCount;
        tenths_ = 9;
    }
    _milliCount = static_cast<float>(tenths_);
    if (_secCount > 0) return;
    if (_minCount > 0) {
        --_minCount;
        _secCount = 60;
        return;
    }
    Reload();
    ShowAd();
}

}  // namespace sc
