#pragma once
#include <glm/glm.hpp>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// A loose piece that goes back to where it first stood each time it is enabled again, and sounds
// its own source when the car hits it.
class DestructibleObjectReset : public Component {
  public:
    glm::vec3 savedPosition{0, 0, 0};     // world
    glm::vec4 savedRotation{0, 0, 0, 1};  // world, as a quaternion (x, y, z, w)
    bool valueSaved = false;

    void Start() override;
    void OnEnable() override;
    void OnCollisionEnter(Collision& collision) override;
    void ResetObject();

    SC_REFLECT(DestructibleObjectReset) {
        t.SC_FIELD(savedPosition).SC_FIELD(savedRotation).SC_FIELD(valueSaved).SC_OP(ResetObject);
    }
};

}  // namespace sc
