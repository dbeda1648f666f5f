#pragma once
#include <glm/glm.hpp>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Keeps its object (the main camera) behind and above a target, looking at it. It follows the
// target's drawn pose (between physics steps), in LateUpdate, so the car never judders on screen;
// only the heading and the height lag behind, by the damping rates.
class FollowCamera : public Component {
  public:
    Ref<GameObject> target;
    float distance = 6.5f;      // m behind the target
    float height = 2.4f;        // m above it
    float lookHeight = 0.8f;    // m above the target's origin the camera looks at
    float rotationDamping = 3;  // per second: how fast the camera swings round behind
    float heightDamping = 4;    // per second: how fast it follows the target up and down

    // Follows `object` from now on, placed behind it at once.
    void SetTarget(GameObject& object);
    // The same by a path from a scene root (scripts, button bindings).
    void SetTargetByPath(const std::string& path);

    void LateUpdate() override;

    SC_REFLECT(FollowCamera) {
        t.SC_FIELD(target)
            .SC_FIELD(distance)
            .SC_FIELD(height)
            .SC_FIELD(lookHeight)
            .SC_FIELD(rotationDamping)
            .SC_FIELD(heightDamping)
            .SC_OP(SetTargetByPath);
    }

  private:
    const GameObject* placedFor_ = nullptr;  // whose pose the smoothing state belongs to
    float yaw_ = 0;                          // radians, of the direction the camera looks
    float y_ = 0;
};

}  // namespace sc
