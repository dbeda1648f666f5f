#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class CarController;
class CarExhaust;

// Shows a car's exhaust flame at one outlet (the object with the controller's CarExhaust), every
// frame, from the controller's state: while boosting, while the flame is previewed, and, with the
// exhaustFlame option, for a short burst when the throttle comes off between 5000 and 5500 rpm.
//
// flameTime counts game seconds since the throttle was last at a quarter or more; the lift-off
// burst lasts while it is at most 0.5 s, and stands still while the game is paused.
class VQ_Exhaust : public Component {
  public:
    Ref<CarController> carController;  // found among the object's parents at start
    Ref<GameObject> FlameParent;       // the flame, shown and hidden
    float flameTime = 0;
    Ref<CarExhaust> exhaust;  // on this object, found at start

    void Flame();

    void Start() override;
    void Update() override;

    SC_REFLECT(VQ_Exhaust) {
        t.SC_FIELD(carController)
            .SC_FIELD(FlameParent)
            .SC_FIELD(flameTime)
            .SC_FIELD(exhaust)
            .SC_OP(Flame);
    }
};

}  // namespace sc
