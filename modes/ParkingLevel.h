#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// One parking level: an object kept inactive in the scene until it is the one played. Its start
// marker's world pose is where the car begins.
class ParkingLevel : public Component {
  public:
    Ref<GameObject> _startPosition;

    SC_REFLECT(ParkingLevel) { t.SC_FIELD(_startPosition); }
};

}  // namespace sc
