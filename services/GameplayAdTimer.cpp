#include "services/GameplayAdTimer.h"

#include "platform/core/Engine.h"
#include "services/AdsManager.h"

namespace sc {

void GameplayAdTimer::Reload() {
    _minCount = minuteCount;
    _secCount = secondCount;
    _milliCount = milliCount;
}

void GameplayAdTimer::Start() {
    Reload();
}

void GameplayAdTimer::ShowAd() {
    Reload();
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd(true);
}

void GameplayAdTimer::Update() {
    _milliCount -= 10 * engine().time.deltaTime;
    if (_milliCount <= 0) {
        --_secCount;
        _milliCount = 9;
    }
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
