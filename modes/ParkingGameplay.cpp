/*
 * Sets up one parking attempt from the saved choice, closes it when the bay reports the car, and
 * serves the buttons. Choices travel through the save store: NextBtn writes the next level's index
 * and reloads this scene, whose OnEnable reads it back. The attempt's recorder and timer are
 * started together at the end of OnEnable and finished together in LevelCompleted. From then on
 * completed_ blocks a second completion, further hits and ResetCar.
 */
#include "modes/ParkingGameplay.h"

#include <string>

#include "app/LoadingManager.h"
#include "modes/DrivingActions.h"
#include "modes/LevelReplay.h"
#include "modes/LevelStars.h"
#include "modes/PauseSteps.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SaveStore.h"
#include "platform/vehicle/FollowCamera.h"
#include "profile/GameCenter.h"
#include "profile/SaveKeys.h"
#include "services/AdsManager.h"

namespace sc {

namespace {

constexpr const char* kScene = "ParkingGameplay";

// Calls an operation of a component the mode may not include (the car's audio sits above it).
void CallOp(GameObject& object, const char* type, const char* op) {
    // Looked up by type name, so this code needs no header of that component. A missing component
    // or operation is passed over silently.
    Component* c = object.GetComponentByType(type);
    if (!c || !c->type()) return;
    if (const OpInfo* info = c->type()->FindOp(op)) info->call(*c, OpArg{});
}

// An index the list has an object for, or 0 with a log line naming what was saved.
int Checked(int saved, size_t count, const std::vector<Ref<GameObject>>& list, const char* what,
            const char* key) {
    // The range is tested before the cast, so a negative index never becomes a huge size_t. With 5
    // levels, a saved 7 falls back to 0, as does an index whose slot is empty. Slot 0 itself is
    // not tested here, so callers still check the object they get.
    if (saved >= 0 && saved < static_cast<int>(count) && list[static_cast<size_t>(saved)])
        return saved;
    Log::Warning(std::string("ParkingGameplay: no ") + what + " at " + key + " " +
                 std::to_string(saved) + ", using " + what + " 0");
    return 0;
}

void Leave(const char* scene) {
    pause_steps::Leave("ParkingGameplay", scene);
}

}  // namespace

void ParkingGameplay::OnEnable() {
    SaveStore* store = engine().store();
    const int savedLevel = store ? store->ReadInt(keys::SelectedParkingLevel) : 0;
    const int savedCar = store ? store->ReadInt(keys::SelectedCar) : 0;
    // The fallback index 0 needs at least one entry in each list, so empty lists must stop here.
    if (_parkingLevels.empty() || _playerCars.empty()) {
        Log::Error("ParkingGameplay: the scene has no levels or no cars");
        return;
    }
    // The menu saves only valid indexes, but an older or damaged save must still open a level.
    level_ =
        Checked(savedLevel, _parkingLevels.size(), _parkingLevels, "level", "SelectedParkingLevel");
    carIndex_ = Checked(savedCar, _playerCars.size(), _playerCars, "car", "SelectedCar");
    completed_ = false;
    hits = 0;

    GameObject* levelObject = _parkingLevels[static_cast<size_t>(level_)].get();
    if (!levelObject) return;
    levelObject->SetActive(true);
    _currentPlayerCar = _playerCars[static_cast<size_t>(carIndex_)];
    GameObject* car = _currentPlayerCar.get();
    if (!car) return;
    if (const auto* lvl = levelObject->GetComponent<ParkingLevel>())
        if (const GameObject* start = lvl->_startPosition.get()) {
            // The car is placed while setup is still running, before it is activated and before
            // BeginRun, which expects it on its start marker. A level without a marker leaves the
            // car where the scene has it.
            car->transform().SetPosition(start->transform().position());
            car->transform().SetRotation(start->transform().rotation());
        }
    car->SetActive(true);
    if (GameObject* cam = _followCamera.get()) {
        // The target is set before the camera object is activated, so the camera has its car from
        // the start.
        if (auto* follow = cam->GetComponent<FollowCamera>()) follow->SetTarget(*car);
        cam->SetActive(true);
    }
    // On the last level there is nothing to go on to: with 10 levels that is index 9. The label is
    // tinted to match the disabled button.
    if (level_ + 1 == static_cast<int>(_parkingLevels.size())) {
        if (Button* next = _nextBtn.get()) {
            next->interactable = false;
            if (Text* label = _nextBtnText.get()) label->color = next->disabledColor;
        }
    }
    if (LevelReplay* r = replay.get()) r->BeginRun(*car, level_, carIndex_, levelObject);
    if (LevelResults* r = results.get())
        r->BeginRun(level_, levelObject->GetComponent<LevelStars>(), levelObject->name);
}

void ParkingGameplay::Start() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBannerAd(BannerPosition::TopCenter);
}

void ParkingGameplay::LevelCompleted() {
    // Without this guard a second call would pay the reward again.
    if (completed_) return;
    completed_ = true;
    GameObject* car = _currentPlayerCar.get();
    // A kinematic body no longer answers to forces or collisions, so the car stays put behind the
    // completed panel.
    if (car)
        if (auto* body = car->GetComponent<Rigidbody>()) body->isKinematic = true;
    if (LevelReplay* r = replay.get()) r->FinishRun();
    if (LevelResults* r = results.get()) r->FinishRun(hits);
    if (GameObject* done = _completedScreen.get()) done->SetActive(true);
    // Levels count from 0, so finishing level 2 unlocks level 3.
    if (SaveStore* store = engine().store())
        store->WriteInt(keys::ParkingLevelUnlocked(level_ + 1), 1);
    // The live wallet takes the reward when there is one; otherwise the balance is updated
    // directly in the store. Only one branch runs, so the reward is paid once.
    if (GameCenter* wallet = GameCenter::gameCenter.get())
        wallet->AddCash(kReward);
    else if (SaveStore* store = engine().store())
        store->WriteInt(keys::CashValue,
                        keys::AddToBalance(store->ReadInt(keys::CashValue), kReward));
    if (car) CallOp(*car, "CarAudioMixer", "PauseCarAudio");
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->HideBanner();
        ads->ShowCustomBannerAd(CustomBannerPosition::TopLeft);
    }
}

void ParkingGameplay::ObstacleHit() {
    if (!completed_) ++hits;
}

void ParkingGameplay::NextBtn() {
    // Must be saved before leaving, because the reloaded scene picks its level from this key.
    if (SaveStore* store = engine().store())
        store->WriteInt(keys::SelectedParkingLevel, level_ + 1);
    Leave(kScene);
}

void ParkingGameplay::PauseBtn() {
    pause_steps::Pause(engine(), _pauseScreen.get());
}

void ParkingGameplay::ResumeBtn() {
    pause_steps::Resume(engine(), _pauseScreen.get());
}

void ParkingGameplay::RestartBtn() {
    // Loading the same scene again runs OnEnable afresh, which resets the hits and both recorders.
    Leave(kScene);
}

void ParkingGameplay::LevelsBtn() {
    pause_steps::LeaveToLevels(engine(), "ParkingGameplay", "Parking");
}

void ParkingGameplay::HomeBtn() {
    Leave("MainMenu");
}

bool ParkingGameplay::ResetCar() {
    GameObject* car = _currentPlayerCar.get();
    if (completed_ || !car) return false;
    DrivingActions::PutBackOnWheels(*car);
    // The recorded inputs do not contain this move. Only the replay is given up: the hits and the
    // results clock carry on.
    if (LevelReplay* r = replay.get()) r->AbandonRun();
    return true;
}

bool ParkingGameplay::Paused(const Engine& engine) {
    const auto* g = engine.FindComponent<ParkingGameplay>();
    const GameObject* p = g ? g->_pauseScreen.get() : nullptr;
    // A scene with no controller or no pause panel counts as not paused.
    return p && p->activeInHierarchy();
}

}  // namespace sc
