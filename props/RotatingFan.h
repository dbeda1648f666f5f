#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Turns its object about the world's Z axis by `rotation` degrees every physics step.
class RotatingFan : public Component {
  public:
    float rotation = 0.1f;
    void FixedUpdate() override;
    SC_REFLECT(RotatingFan) { t.SC_FIELD(rotation); }
};

}  // namespace sc
