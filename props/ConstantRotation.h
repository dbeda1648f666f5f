#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Turns its object about its own forward (Z) axis, `rotationSpeed` degrees per second of game time.
class ConstantRotation : public Component {
  public:
    float rotationSpeed = 30;
    void Update() override;
    SC_REFLECT(ConstantRotation) { t.SC_FIELD(rotationSpeed); }
};

}  // namespace sc
