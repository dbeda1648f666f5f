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

    static void Reflect(TypeBuilder<FollowCamera>& t) {
        t.field("target", &FollowCamera::target)
            .field("distance", &FollowCamera::distance)
            .field("height", &FollowCamera::height)
            .field("lookHeight", &FollowCamera::lookHeight)
            .field("rotationDamping", &FollowCamera::rotationDamping)
            .field("heightDamping", &FollowCamera::heightDamping)
            .op("SetTargetByPath", &FollowCamera::SetTargetByPath);
    }

  private:
    const GameObject* placedFor_ = nullptr;  // whose pose the smoothing state belongs to
    float yaw_ = 0;                          // radians, of the direction the camera looks
    float y_ = 0;
};

}  // namespace sc
