#pragma once
#include <string_view>
#include <vector>

#include "modes/LevelReplay.h"
#include "modes/LevelResults.h"
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

class Engine;
class StuntLevel;

// The stunt scene's controller: activates the chosen course and car, places the car on the
// course's start, and runs the course's end states (failed, completed) and the mode's buttons.
// The courses' trigger volumes report to it.
class StuntsGameplay : public Component {
  public:
    std::vector<Ref<GameObject>> _playerCars;
    Ref<GameObject> _currentPlayerCar;
    Ref<GameObject> _followCamera;
    std::vector<Ref<GameObject>> _stuntsLevels;
    Ref<Button> _nextBtn;
    Ref<Text> _nextBtnText;
    Ref<GameObject> _pauseScreen;
    Ref<GameObject> _failScreen;
    Ref<GameObject> _completedScreen;
    int _currentCheckpoint = 0;
    bool _firstCheckpointCollected = false;
    // Records each attempt and shows the course's best run as a ghost; optional.
    Ref<LevelReplay> replay;
    // Times each attempt and fills the completed panel with the time and stars; optional.
    Ref<LevelResults> results;
    // The fail panel's NEXT: open when the course after this one is unlocked.
    Ref<Button> _failNextBtn;
    Ref<Text> _failNextBtnText;

    static constexpr int kFinishReward = 500;

    void OnEnable() override;
    void Start() override;

    // Called by the course's volumes.
    void FailLevel();
    void CompleteLevel();

    void RespawnBtn();
    // The car back on the last checkpoint passed (the start before the first), standing, while
    // the run goes on (DrivingActions' reset; no ad, unlike the fail panel's RESPAWN). False once
    // the run has failed or finished.
    bool ResetCar();
    void NextBtn();
    void PauseBtn();
    void ResumeBtn();
    void RestartBtn();
    void HomeBtn();
    // Back to the menu with the stunt level list open.
    void LevelsBtn();

    // The course being played (its index after the stored one was checked) and its StuntLevel.
    int levelIndex() const { return level_; }
    StuntLevel* currentLevel() const;
    bool failed() const { return failed_; }
    bool completed() const { return completed_; }

    // Whether a stunt scene's pause panel holds the clock now (the monkey's pause check).
    static bool PauseHolds(const Engine& engine);

    SC_REFLECT(StuntsGameplay) {
        t.SC_FIELD(_playerCars)
            .SC_FIELD(_currentPlayerCar)
            .SC_FIELD(_followCamera)
            .SC_FIELD(_stuntsLevels)
            .SC_FIELD(_nextBtn)
            .SC_FIELD(_nextBtnText)
            .SC_FIELD(_pauseScreen)
            .SC_FIELD(_failScreen)
            .SC_FIELD(_completedScreen)
            .SC_FIELD(_currentCheckpoint)
            .SC_FIELD(_firstCheckpointCollected)
            .SC_FIELD(replay)
            .SC_FIELD(results)
            .SC_FIELD(_failNextBtn)
            .SC_FIELD(_failNextBtnText)
            .SC_OP(RespawnBtn)
            .SC_OP(NextBtn)
            .SC_OP(PauseBtn)
            .SC_OP(ResumeBtn)
            .SC_OP(RestartBtn)
            .SC_OP(HomeBtn)
            .SC_OP(LevelsBtn);
    }

  private:
    void Freeze(bool frozen);
    void PlaceOnCheckpoint(GameObject& car);
    void MuteCar(bool muted);
    void Leave(std::string_view scene);

    int level_ = 0;
    bool failed_ = false;
    bool completed_ = false;
};

}  // namespace sc
