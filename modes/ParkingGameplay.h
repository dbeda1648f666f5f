#pragma once
#include <vector>

#include "modes/LevelReplay.h"
#include "modes/LevelResults.h"
#include "modes/ParkingLevel.h"
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// The parking scene's controller: activates the level and the car the player chose, puts the car
// on the level's start marker, gives the follow camera the car, and serves the mode's buttons.
// The level's bay (ParkingFinishPoint) completes the level through LevelCompleted.
class ParkingGameplay : public Component {
  public:
    std::vector<Ref<GameObject>> _playerCars;
    Ref<GameObject> _currentPlayerCar;
    Ref<GameObject> _followCamera;
    std::vector<Ref<GameObject>> _parkingLevels;
    Ref<Button> _nextBtn;
    Ref<Text> _nextBtnText;
    Ref<GameObject> _pauseScreen;
    Ref<GameObject> _completedScreen;
    // Not in the design's table: the recorder of attempts and keeper of the ghost.
    Ref<LevelReplay> replay;
    // Times each attempt and fills the completed panel with the time and stars (a hit costs
    // one); optional.
    Ref<LevelResults> results;
    // Cones and parked cars the car has run into on this attempt (ParkingObstacle counts them);
    // 0 at each level start. Hits after the bay completed the level do not count.
    int hits = 0;

    static constexpr int kReward = 500;

    // The level being played: the saved one, or 0 when the saved index has no level.
    int level() const { return level_; }
    bool completed() const { return completed_; }

    // Whether the scene's pause panel holds the clock (for the monkey).
    static bool Paused(const Engine& engine);

    void OnEnable() override;
    void Start() override;

    // The bay's steps, in order (called by ParkingFinishPoint).
    void LevelCompleted();
    // One more hit on a cone or a parked car (called by ParkingObstacle).
    void ObstacleHit();

    void NextBtn();
    void PauseBtn();
    void ResumeBtn();
    void RestartBtn();
    void HomeBtn();
    // Back to the menu with the parking level list open.
    void LevelsBtn();
    // The car back on its wheels where it is (DrivingActions' reset): the attempt can no longer
    // be replayed. False once the level is completed.
    bool ResetCar();

    SC_REFLECT(ParkingGameplay) {
        t.SC_FIELD(_playerCars)
            .SC_FIELD(_currentPlayerCar)
            .SC_FIELD(_followCamera)
            .SC_FIELD(_parkingLevels)
            .SC_FIELD(_nextBtn)
            .SC_FIELD(_nextBtnText)
            .SC_FIELD(_pauseScreen)
            .SC_FIELD(_completedScreen)
            .SC_FIELD(replay)
            .SC_FIELD(results)
            .SC_FIELD(hits)
            .SC_OP(ObstacleHit)
            .SC_OP(NextBtn)
            .SC_OP(PauseBtn)
            .SC_OP(ResumeBtn)
            .SC_OP(RestartBtn)
            .SC_OP(HomeBtn)
            .SC_OP(LevelsBtn);
    }

  private:
    int level_ = 0;
    int carIndex_ = 0;
    bool completed_ = false;
};

}  // namespace sc
