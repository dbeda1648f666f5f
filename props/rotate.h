#pragma once
#include <glm/glm.hpp>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Turns its object about its own axes after every frame: `axis` holds degrees per second per axis.
class rotate : public Component {
  public:
    glm::vec3 axis{0, 0, 0};
    void LateUpdate() override;
    SC_REFLECT(rotate) { t.SC_FIELD(axis); }
};

}  // namespace sc
