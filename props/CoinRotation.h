#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Spins its object about the world's vertical axis by `rotation` degrees every frame, so it
// spins faster at a higher frame rate (pick-ups look livelier on fast machines; kept as designed).
class CoinRotation : public Component {
  public:
    float rotation = 0;
    void Update() override;
    SC_REFLECT(CoinRotation) { t.SC_FIELD(rotation); }
};

}  // namespace sc
