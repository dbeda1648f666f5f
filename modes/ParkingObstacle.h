#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class ParkingGameplay;

// A cone or a parked car: each time the player's car comes into contact with it, the attempt's
// hit count (`ParkingGameplay::hits`) goes up by one. Resting against it counts once.
class ParkingObstacle : public Component {
  public:
    Ref<ParkingGameplay> _parkingGameplay;  // unset: the scene's parking controller

    void OnCollisionEnter(Collision& collision) override;

    SC_REFLECT(ParkingObstacle) { t.SC_FIELD(_parkingGameplay); }
};

}  // namespace sc
