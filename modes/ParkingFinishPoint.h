#pragma once
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class ParkingGameplay;
class Collider;

// The bay: a trigger volume whose first entry by the player's car completes the level, after
// which it reacts no more. With no `_parkingGameplay` set it reports to the scene's controller.
//
// A marked bay may ask more: with `carInside` the car's body must lie wholly inside the volume
// (seen from above), and with `slowerThanKmh` above 0 it must be moving slower than that. Such a
// bay completes the level on the first physics step that both hold while the car is in it.
class ParkingFinishPoint : public Component {
  public:
    Ref<ParkingGameplay> _parkingGameplay;
    bool carInside = false;
    float slowerThanKmh = 0;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void FixedUpdate() override;
    // Whether the car's colliders lie wholly inside this volume, seen from above.
    bool Holds(const GameObject& car) const;

    SC_REFLECT(ParkingFinishPoint) {
        t.SC_FIELD(_parkingGameplay).SC_FIELD(carInside).SC_FIELD(slowerThanKmh);
    }

  private:
    void Complete();
    Ref<GameObject> waiting_;  // the car inside a marked bay, not yet parked as asked
    int touching_ = 0;
};

}  // namespace sc
