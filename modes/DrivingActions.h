#pragma once
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class FollowCamera;

// The driving keys and pad buttons that are not pedals, in every driving scene, beside the mode's
// controller (GameplayManager, StuntsGameplay or ParkingGameplay) on the same object:
// - camera view: the follow camera's next view (chase, far chase, bonnet), stored for next time;
// - reset car: the mode puts the car back (on its wheels where it is in free drive and parking,
//   on the last checkpoint in a stunt course), then `resetCooldown` seconds of game time pass
//   before another reset is taken;
// - pause: the mode's pause panel, or back from it.
// Nothing here while the settings screen has the keys, and no reset or view change while a
// panel of the mode (pause, fail, completed) is up.
class DrivingActions : public Component {
  public:
    float resetCooldown = 3;  // s of game time between two resets

    void Start() override;
    void Update() override;

    void CycleView();
    // False (nothing done) while the cool-down runs or the mode has no car to put back.
    bool ResetCar();
    void ResetCarBtn() { ResetCar(); }  // the same for a button or a script
    void TogglePause();
    // Seconds of game time before the next reset is taken; 0 when one would be now.
    float cooldownLeft() const;

    // Upright on its wheels where it stands, heading as it was, a little above the ground and at
    // rest (a car on its roof or on its side drives again).
    static void PutBackOnWheels(GameObject& car);

    SC_REFLECT(DrivingActions) {
        t.SC_FIELD(resetCooldown).SC_OP(CycleView).SC_OP(ResetCarBtn).SC_OP(TogglePause);
    }

  private:
    FollowCamera* Camera() const;
    bool PanelUp() const;  // pause, fail or completed
    double lastReset_ = -std::numeric_limits<double>::infinity();
};

}  // namespace sc
