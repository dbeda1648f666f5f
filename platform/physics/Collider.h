#pragma once
#include <glm/glm.hpp>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/geometry/Shape.h"

namespace sc {

class Rigidbody;
namespace physics {
struct ColliderBody;
struct World;
}  // namespace physics

// What a collider's shape is, in its object's unscaled frame; the world applies the scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Cylinder, Ramp, Wedge, Plane };
    Kind kind = Kind::Box;
    glm::vec3 size{1, 1, 1};  // box extents; sphere/capsule: x radius, y height; cylinder: x radius
    int axis = 1;             // capsule's long axis: 0 x, 1 y, 2 z
    bool operator==(const ColliderShape&) const = default;
};

// The common base of colliders. A collider under no Rigidbody (on its object or a parent) is
// static; moving its transform from code moves it kinematically, so scripted props push what they
// touch. Changes to the fields take effect at the next physics step on a collider that rides a
// body; a static one, which costs nothing per step while it stands still, reads them again when
// its object moves, when it is enabled, or when a script sets them.
class Collider : public Component {
  public:
    bool isTrigger = false;  // overlaps give OnTriggerEnter/Exit instead of contacts
    glm::vec3 center{0, 0, 0};
    // The surface, as a car's tyres feel it (read from each wheel's contact): `grip` scales the
    // tyres' own friction, `rollingResistance` is the share of a wheel's load it costs to roll.
    // Asphalt 1 and 0.012 (the default), pavement 0.95 and 0.018, grass 0.7 and 0.08, sand 0.55
    // and 0.15.
    float grip = 1;
    float rollingResistance = 0.012f;

    // The enabled Rigidbody nearest up the hierarchy that moves this collider, if any.
    Rigidbody* attachedRigidbody() const;
    virtual ColliderShape Describe() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    SC_REFLECT(Collider) {
        t.SC_FIELD(isTrigger).SC_FIELD(center).SC_FIELD(grip).SC_FIELD(rollingResistance);
    }

  private:
    friend struct physics::World;
    physics::ColliderBody* body_ = nullptr;  // owned by the world
};

class BoxCollider : public Collider {
  public:
    glm::vec3 size{1, 1, 1};
    ColliderShape Describe() const override { return {ColliderShape::Kind::Box, size, 1}; }
    SC_REFLECT(BoxCollider) { t.inherit<Collider>().SC_FIELD(size); }
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    ColliderShape Describe() const override {
        return {ColliderShape::Kind::Sphere, {radius, 0, 0}, 1};
    }
    SC_REFLECT(SphereCollider) { t.inherit<Collider>().SC_FIELD(radius); }
};

// A capsule along `direction` (0 x, 1 y, 2 z); `height` includes both caps.
class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
    ColliderShape Describe() const override {
        return {ColliderShape::Kind::Capsule, {radius, height, 0}, direction};
    }
    SC_REFLECT(CapsuleCollider) {
        t.inherit<Collider>().SC_FIELD(radius).SC_FIELD(height).SC_FIELD(direction);
    }
};

// The collision twin of a MeshRenderer's procedural shape, unit-sized like it and scaled by the
// transform: ramps and wedges are convex hulls of the drawn geometry, a plane is a slab whose top
// is the drawn surface.
class ShapeCollider : public Collider {
  public:
    geometry::Shape shape = geometry::Shape::Box;
    ColliderShape Describe() const override;
    SC_REFLECT(ShapeCollider) { t.inherit<Collider>().SC_FIELD(shape); }
};

}  // namespace sc
