#pragma once
#include <glm/glm.hpp>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Scrolls the base texture of its object's renderer by `Animationspeed` texture units per game
// second. The offset grows without wrapping; whether the picture repeats is the texture's affair.
class Animationtexture : public Component {
  public:
    glm::vec2 Animationspeed{-0.5f, 0};
    glm::vec2 uvOffset{0, 0};
    void LateUpdate() override;
    SC_REFLECT(Animationtexture) { t.SC_FIELD(Animationspeed).SC_FIELD(uvOffset); }
};

}  // namespace sc
