#include "modes/StuntsGameplay.h"

#include <string>

#include "app/LoadingManager.h"
#include "modes/LevelStars.h"
#include "modes/PauseSteps.h"
#include "modes/StuntLevel.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SaveStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"
#include "profile/GameCenter.h"
#include "profile/SaveKeys.h"
#include "services/AdsManager.h"

namespace sc {

namespace {

int ReadStored(const Engine& e, std::string_view key) {
    return e.store() ? e.store()->ReadInt(key) : 0;
}

// A stored index that names nothing (a damaged or older save) falls back to the first entry,
// with a line in the log, so the scene always has a course and a car.
int Checked(const std::vector<Ref<GameObject>>& list, int stored, const char* what) {
    if (stored >= 0 && stored < static_cast<int>(list.size()) && list[static_cast<size_t>(stored)])
        return stored;
    Log::Warning(std::string("StuntsGameplay: no ") + what + " at index " + std::to_string(stored) +
                 ", using " + what + " 0");
    return 0;
}

// A button that leads nowhere now: not interactable, its label in the button's disabled colour.
void Dim(Button* button, Text* label) {
    if (!button) return;
    button->interactable = false;
    if (label) label->color = button->disabledColor;
}

void PlaceAt(GameObject& car, const GameObject* marker) {
    if (!marker) return;
    car.transform().SetPosition(marker->transform().position());
    car.transform().SetRotation(marker->transform().rotation());
}

}  // namespace

void StuntsGameplay::OnEnable() {
    failed_ = completed_ = false;
    level_ = Checked(_stuntsLevels, ReadStored(engine(), keys::SelectedStuntLevel), "level");
    if (static_cast<size_t>(level_) < _stuntsLevels.size())
        if (GameObject* level = _stuntsLevels[static_cast<size_t>(level_)].get())
            level->SetActive(true);

    const int car = Checked(_playerCars, ReadStored(engine(), keys::SelectedCar), "car");
    if (static_cast<size_t>(car) < _playerCars.size())
        _currentPlayerCar = _playerCars[static_cast<size_t>(car)];
    if (GameObject* c = _currentPlayerCar.get()) {
        if (StuntLevel* l = currentLevel()) PlaceAt(*c, l->_startPosition.get());
        c->SetActive(true);
        if (GameObject* camObject = _followCamera.get()) {
            if (FollowCamera* cam = camObject->GetComponent<FollowCamera>()) cam->SetTarget(*c);
            camObject->SetActive(true);
        }
    }

    if (level_ + 1 == static_cast<int>(_stuntsLevels.size()))
        Dim(_nextBtn.get(), _nextBtnText.get());
    // A failed run may skip on only to a course already open.
    const bool nextOpen = level_ + 1 < static_cast<int>(_stuntsLevels.size()) &&
                          keys::IsSet(ReadStored(engine(), keys::StuntsLevelUnlocked(level_ + 1)));
    if (!nextOpen) Dim(_failNextBtn.get(), _failNextBtnText.get());
    // The car stands on the course's start: the attempt's recording begins here.
    if (LevelReplay* r = replay.get())
        if (GameObject* c = _currentPlayerCar.get()) {
            const StuntLevel* l = currentLevel();
            r->BeginRun(*c, level_, car, l ? &l->gameObject() : nullptr);
        }
    if (LevelResults* r = results.get()) {
        const StuntLevel* l = currentLevel();
        r->BeginRun(level_, l ? l->gameObject().GetComponent<LevelStars>() : nullptr,
                    l ? l->gameObject().name : std::string());
    }
}

void StuntsGameplay::Start() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBannerAd(BannerPosition::TopCenter);
}

StuntLevel* StuntsGameplay::currentLevel() const {
    if (level_ < 0 || static_cast<size_t>(level_) >= _stuntsLevels.size()) return nullptr;
    GameObject* level = _stuntsLevels[static_cast<size_t>(level_)].get();
    return level ? level->GetComponent<StuntLevel>() : nullptr;
}

void StuntsGameplay::Freeze(bool frozen) {
    GameObject* car = _currentPlayerCar.get();
    if (!car) return;
    if (Rigidbody* body = car->GetComponent<Rigidbody>()) body->isKinematic = frozen;
}

void StuntsGameplay::MuteCar(bool muted) {
    GameObject* car = _currentPlayerCar.get();
    // The car's audio lives in props/, above this folder, so it is reached by its registered
    // name and operations.
    Component* mixer = car ? car->GetComponentByType("CarAudioMixer") : nullptr;
    if (!mixer) return;
    const std::string error = engine().registry().Call(
        *mixer, muted ? "PauseCarAudio" : "ResumeCarAudio", nlohmann::json());
    if (!error.empty()) Log::Error("StuntsGameplay: " + error);
}

void StuntsGameplay::FailLevel() {
    // A car already stopped by the finish or another fail volume has nothing left to fail.
    if (failed_ || completed_) return;
    failed_ = true;
    if (LevelResults* r = results.get()) r->Hold(true);
    Freeze(true);
    MuteCar(true);
    if (GameObject* s = _failScreen.get()) s->SetActive(true);
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->HideBanner();
        ads->ShowCustomBannerAd(CustomBannerPosition::TopLeft);
    }
}

void StuntsGameplay::CompleteLevel() {
    // A car frozen by a fail volume cannot roll on into the finish.
    if (completed_ || failed_) return;
    completed_ = true;
    Freeze(true);
    if (LevelReplay* r = replay.get()) r->FinishRun();
    if (LevelResults* r = results.get()) r->FinishRun();
    if (GameObject* s = _completedScreen.get()) s->SetActive(true);
    MuteCar(true);
    if (SaveStore* store = engine().store())
        store->WriteInt(keys::StuntsLevelUnlocked(level_ + 1), 1);
    if (GameCenter* wallet = GameCenter::gameCenter.get())
        wallet->AddCash(kFinishReward);
    else
        Log::Warning("StuntsGameplay: no wallet, the finish pays nothing");
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->HideBanner();
        ads->ShowCustomBannerAd(CustomBannerPosition::TopLeft);
    }
}

void StuntsGameplay::RespawnBtn() {
    // The button sits on the fail panel; a finished run stays finished.
    if (completed_) return;
    GameObject* car = _currentPlayerCar.get();
    if (car) PlaceOnCheckpoint(*car);
    // The car is moved by other means than its inputs: this attempt can no longer be replayed.
    if (LevelReplay* r = replay.get()) r->AbandonRun();
    Freeze(false);
    // The car comes back standing, not with the speed it failed at.
    if (CarController* controller = car ? car->GetComponent<CarController>() : nullptr)
        controller->ResetMotion();
    MuteCar(false);
    failed_ = false;
    if (LevelResults* r = results.get()) r->Hold(false);
    if (GameObject* s = _failScreen.get()) s->SetActive(false);
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->HideCustomBanner();
        ads->ShowBannerAd(BannerPosition::TopCenter);
        ads->ShowInterstitialAd(true);
    }
}

void StuntsGameplay::PlaceOnCheckpoint(GameObject& car) {
    StuntLevel* level = currentLevel();
    if (!level) return;
    const GameObject* marker = level->_startPosition.get();
    if (_firstCheckpointCollected) {
        _currentCheckpoint = level->_currentCheckpoint;
        if (_currentCheckpoint >= 0 &&
            static_cast<size_t>(_currentCheckpoint) < level->_checkpoints.size())
            marker = level->_checkpoints[static_cast<size_t>(_currentCheckpoint)].get();
    }
    PlaceAt(car, marker);
}

bool StuntsGameplay::ResetCar() {
    GameObject* car = _currentPlayerCar.get();
    if (failed_ || completed_ || !car) return false;
    PlaceOnCheckpoint(*car);
    if (LevelReplay* r = replay.get()) r->AbandonRun();
    if (CarController* controller = car->GetComponent<CarController>()) controller->ResetMotion();
    return true;
}

void StuntsGameplay::PauseBtn() {
    pause_steps::Pause(engine(), _pauseScreen.get());
}

void StuntsGameplay::ResumeBtn() {
    pause_steps::Resume(engine(), _pauseScreen.get());
}

void StuntsGameplay::Leave(std::string_view scene) {
    pause_steps::Leave("StuntsGameplay", std::string(scene));
}

void StuntsGameplay::RestartBtn() {
    Leave("StuntsGameplay");
}

void StuntsGameplay::HomeBtn() {
    Leave("MainMenu");
}

void StuntsGameplay::LevelsBtn() {
    pause_steps::LeaveToLevels(engine(), "StuntsGameplay", "Stunts");
}

void StuntsGameplay::NextBtn() {
    // Counted from the course played, so a stored index that named no course cannot skip on.
    if (SaveStore* store = engine().store()) store->WriteInt(keys::SelectedStuntLevel, level_ + 1);
    Leave("StuntsGameplay");
}

bool StuntsGameplay::PauseHolds(const Engine& engine) {
    auto* g = engine.FindComponent<StuntsGameplay>();
    return g && g->_pauseScreen && g->_pauseScreen->activeSelf();
}

}  // namespace sc
