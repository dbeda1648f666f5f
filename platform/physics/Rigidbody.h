#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

namespace physics {
struct BodyState;
struct World;
}  // namespace physics

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Makes its object (and the colliders on it and its children, as one compound body) move under
// physics. The object's transform holds the simulated pose after each step; setting the transform
// from code teleports the body, kinematic or not: at the next step it leaves the trigger volumes
// it is no longer in and enters the ones it is now in. Its origin is the body's centre of mass.
class Rigidbody : public Component {
  public:
    float mass = 1;
    float drag = 0;             // per second, slows the linear velocity
    float angularDrag = 0.05f;  // per second, slows the spin
    bool useGravity = true;
    // Moved only from code, never pushed: MovePosition/MoveRotation glide it over the next step
    // (carrying what rests on it), its transform teleports it. Switching it either way stops the
    // body: a frozen body holds still and is handed back to physics at rest.
    bool isKinematic = false;
    bool freezeRotation = false;  // no spin from contacts or torques (upright props, characters)

    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 v);
    glm::vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(glm::vec3 w);

    // Forces act over the next physics step; impulses and velocity changes at once.
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(glm::vec3 force, glm::vec3 worldPoint,
                            ForceMode mode = ForceMode::Force);
    // A push away from `position` fading to nothing at `radius`. `upwardsModifier` lowers the
    // point the push seems to come from, so things are thrown up as well as away.
    void AddExplosionForce(float force, glm::vec3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // Kinematic bodies glide to the pose over the next step, carrying what rests on them.
    void MovePosition(glm::vec3 worldPosition);
    void MoveRotation(glm::quat worldRotation);

    bool IsSleeping() const;
    void WakeUp();

    // Breaks in the body's motion: teleports and switches of isKinematic, counted as the steps
    // apply them. What keeps state about how the body moves (a car's wheels and engine) starts
    // over when the count changes, or before the step when a break is pending.
    uint32_t motionBreaks() const { return motionBreaks_; }
    bool MotionBreakPending() const;

    void OnEnable() override;
    void OnDisable() override;

    SC_REFLECT(Rigidbody) {
        t.SC_FIELD(mass)
            .SC_FIELD(drag)
            .SC_FIELD(angularDrag)
            .SC_FIELD(useGravity)
            .SC_FIELD(isKinematic)
            .SC_FIELD(freezeRotation)
            .SC_OP(WakeUp);
    }

  private:
    friend struct physics::World;
    physics::BodyState* state_ = nullptr;  // owned by the world
    // Kept while there is no body yet (no world, or before the first step).
    glm::vec3 velocity_{0}, angularVelocity_{0};
    uint32_t motionBreaks_ = 0;
};

}  // namespace sc
