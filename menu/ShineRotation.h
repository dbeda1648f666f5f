#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Spins a shine effect about the world's z axis by a fixed angle each frame.
class ShineRotation : public Component {
  public:
    float rotation = 0;  // degrees per frame, not per second

    void Update() override;

    SC_REFLECT(ShineRotation) { t.SC_FIELD(rotation); }
};

}  // namespace sc
