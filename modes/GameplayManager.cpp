/*
 * Awake publishes the hub through `instance`, picks the car from the saved index and points the
 * follow camera at it. The other methods then work from PlayerCar and the scene references, most
 * of which may be empty. Pausing, resuming and leaving the scene are passed on to pause_steps.
 */
#include "modes/GameplayManager.h"

#include <cmath>
#include <string>

#include "modes/DrivingActions.h"
#include "modes/PauseSteps.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"
#include "platform/vehicle/Dashboard.h"
#include "platform/vehicle/FollowCamera.h"
#include "profile/SaveKeys.h"
#include "services/AdsManager.h"

namespace sc {

void GameplayManager::Awake() {
    instance = this;
    const int saved = engine().store() ? engine().store()->ReadInt(keys::SelectedCar) : 0;
    int index = saved;
    // The garage saves only valid indexes, but a damaged or older save must not leave the city
    // without a car.
    if (index < 0 || index >= static_cast<int>(Cars.size()) || !Cars[static_cast<size_t>(index)]) {
        // An index of 7 with three cars logs 7 and drives car 0. The stored value is left as it
        // is.
        Log::Warning("GameplayManager: no car at SelectedCar " + std::to_string(saved) +
                     ", driving car 0");
        index = 0;
    }
    // After the fallback this is true only when Cars is empty.
    if (index >= static_cast<int>(Cars.size())) return;
    PlayerCar = Cars[static_cast<size_t>(index)];
    if (GameObject* car = PlayerCar.get()) {
        car->SetActive(true);
        if (FollowCamera* cam = followCamera.get()) cam->SetTarget(*car);
    }
}

void GameplayManager::Start() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBannerAd(BannerPosition::TopCenter);
}

int GameplayManager::CalculateSpeed() const {
    const Dashboard* d = dashboardInputs.get();
    // Cut towards zero, not rounded: 59.9 gives 59. Without a dashboard the speed is 0.
    return d ? static_cast<int>(std::trunc(d->KMH)) : 0;
}

// `car` refers to the caller's own field, so the car stored at the end is what the next call turns
// by.
void GameplayManager::FaceAlongCar(Transform& t, Ref<GameObject>& car) {
    if (GameObject* c = car.get()) {
        t.SetRotation(Transform::LookRotation(c->transform().forward()));
        return;
    }
    if (GameplayManager* gm = instance.get())
        if (GameObject* c = gm->PlayerCar.get()) car.Reset(c);
}

void GameplayManager::PauseBtn() {
    pause_steps::Pause(engine(), _pauseScreen.get());
}

void GameplayManager::ResumeBtn() {
    pause_steps::Resume(engine(), _pauseScreen.get());
}

bool GameplayManager::ResetCar() {
    GameObject* car = PlayerCar.get();
    // DrivingActions starts its cool-down only on true, so a missing car costs the player no wait.
    if (!car) return false;
    DrivingActions::PutBackOnWheels(*car);
    return true;
}

void GameplayManager::RestartBtn() {
    pause_steps::Leave("GameplayManager", "CityGameplay");
}

void GameplayManager::HomeBtn() {
    pause_steps::Leave("GameplayManager", "MainMenu");
}

}  // namespace sc
