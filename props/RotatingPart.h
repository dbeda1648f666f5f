#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Turns its object about one of its own axes by `Speed` degrees every physics step.
class RotatingPart : public Component {
  public:
    enum class Angle { X = 0, Y = 1, Z = 2 };
    Angle angle = Angle::X;
    float Speed = 2;
    void FixedUpdate() override;
    SC_REFLECT(RotatingPart) { t.SC_FIELD(angle).SC_FIELD(Speed); }
};

}  // namespace sc
