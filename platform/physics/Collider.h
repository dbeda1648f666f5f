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
// touch. Changes to the fields take effect at the next physics step.
class Collider : public Component {
  public:
    bool isTrigger = false;  // overlaps give OnTriggerEnter/Exit instead of contacts
    glm::vec3 center{0, 0, 0};

    // The enabled Rigidbody nearest up the hierarchy that moves this collider, if any.
    Rigidbody* attachedRigidbody() const;
    virtual ColliderShape Describe() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Collider>& t) {
        t.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
    }

  private:
    friend struct physics::World;
    physics::ColliderBody* body_ = nullptr;  // owned by the world
};

class BoxCollider : public Collider {
  public:
    glm::vec3 size{1, 1, 1};
    ColliderShape Describe() const override { return {ColliderShape::Kind::Box, size, 1}; }
    static void Reflect(TypeBuilder<BoxCollider>& t) {
        t.inherit<Collider>().field("size", &BoxCollider::size);
    }
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    ColliderShape Describe() const override {
        return {ColliderShape::Kind::Sphere, {radius, 0, 0}, 1};
    }
    static void Reflect(TypeBuilder<SphereCollider>& t) {
        t.inherit<Collider>().field("radius", &SphereCollider::radius);
    }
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
    static void Reflect(TypeBuilder<CapsuleCollider>& t) {
        t.inherit<Collider>()
            .field("radius", &CapsuleCollider::radius)
            .field("height", &CapsuleCollider::height)
            .field("direction", &CapsuleCollider::direction);
    }
};

// The collision twin of a MeshRenderer's procedural shape, unit-sized like it and scaled by the
// transform: ramps and wedges are convex hulls of the drawn geometry, a plane is a slab whose top
// is the drawn surface.
class ShapeCollider : public Collider {
  public:
    geometry::Shape shape = geometry::Shape::Box;
    ColliderShape Describe() const override;
    static void Reflect(TypeBuilder<ShapeCollider>& t) {
        t.inherit<Collider>().field("shape", &ShapeCollider::shape);
    }
};

}  // namespace sc
