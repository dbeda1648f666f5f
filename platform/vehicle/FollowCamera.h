#pragma once
#include <glm/glm.hpp>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Keeps its object (the main camera) behind and above a target, looking at it. It follows the
// target's drawn pose (between physics steps), in LateUpdate, so the car never judders on screen;
// only the heading and the height lag behind, by the damping rates.
//
// The camera never ends inside or behind the world: a sphere of `clearance` is cast from the
// target to the wanted point, and a wall, a loop's track or a roof in the way pulls the camera in
// before it at once; once the way is clear again it eases back out at `easeOutRate`. The cast
// passes through the target's own colliders, triggers and light props (dynamic bodies under
// `propMass`), which are knocked about rather than in the way.
class FollowCamera : public Component {
  public:
    Ref<GameObject> target;
    float distance = 6.5f;      // m behind the target
    float height = 2.4f;        // m above it
    float lookHeight = 0.8f;    // m above the target's origin the camera looks at
    float rotationDamping = 3;  // per second: how fast the camera swings round behind
    float heightDamping = 4;    // per second: how fast it follows the target up and down
    float clearance = 0.3f;     // m kept between the camera and what it would go into
    float easeOutRate = 2.5f;   // per second: how fast it moves back out once the way is clear
    float propMass = 50;        // kg

    // Views the player cycles through: 0 the chase above, 1 a far chase (`farDistance` behind,
    // `farHeight` up, the same damping and pull-in), 2 the bonnet (fixed to the car at
    // `bonnetOffset` in its own frame, looking ahead along it).
    static constexpr int kViews = 3;
    int view = 0;
    float farDistance = 11;                  // m
    float farHeight = 3.8f;                  // m
    glm::vec3 bonnetOffset{0, 0.75f, 0.9f};  // m: right, up, forward of the target's origin

    // Follows `object` from now on, placed behind it at once.
    void SetTarget(GameObject& object);
    // The same by a path from a scene root (scripts, button bindings).
    void SetTargetByPath(const std::string& path);
    // The next view in turn, or one by number (wrapped into 0..kViews-1); the camera jumps to it.
    void NextView();
    void SetView(int index);

    void LateUpdate() override;

    SC_REFLECT(FollowCamera) {
        t.SC_FIELD(target)
            .SC_FIELD(distance)
            .SC_FIELD(height)
            .SC_FIELD(lookHeight)
            .SC_FIELD(rotationDamping)
            .SC_FIELD(heightDamping)
            .SC_FIELD(clearance)
            .SC_FIELD(easeOutRate)
            .SC_FIELD(propMass)
            .SC_FIELD(view)
            .SC_FIELD(farDistance)
            .SC_FIELD(farHeight)
            .SC_FIELD(bonnetOffset)
            .SC_OP(SetTargetByPath)
            .SC_OP(NextView)
            .SC_OP(SetView);
    }

  private:
    const GameObject* placedFor_ = nullptr;  // whose pose the smoothing state belongs to
    int placedView_ = 0;                     // and in which view
    float yaw_ = 0;                          // radians, of the direction the camera looks
    float y_ = 0;
    float reach_ = 0;  // m from the target the camera may be, after the pull-in and its easing
};

}  // namespace sc
