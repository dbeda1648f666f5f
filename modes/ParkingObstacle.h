#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class ParkingGameplay;

// A cone or a parked car: each time the player's car runs into it, the attempt's hit count
// (`ParkingGameplay::hits`) goes up by one. Resting against it counts once, and so does a cone
// knocked ahead of the car that it catches up with again and again while pushing it along.
class ParkingObstacle : public Component {
  public:
    Ref<ParkingGameplay> _parkingGameplay;  // unset: the scene's parking controller
    // A contact this soon (game seconds) after the last one with the same car is the same hit.
    static constexpr double kSameHitSeconds = 1.0;

    void OnCollisionEnter(Collision& collision) override;

  private:
    double lastContact_ = -1e9;

  public:
    SC_REFLECT(ParkingObstacle) { t.SC_FIELD(_parkingGameplay); }
};

}  // namespace sc
