/*
 * Enters colliders into the physics world while they are enabled, finds the body that moves each
 * one, and describes procedural shapes as collision shapes.
 */
#include "platform/physics/Collider.h"

#include <iterator>

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace sc {

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object; a disabled Rigidbody is passed over and the search goes
    // on upwards.
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        if (auto* r = g->GetComponent<Rigidbody>(); r && r->isActiveAndEnabled()) return r;
    return nullptr;
}

void Collider::OnEnable() {
    // With no physics yet, nothing is lost: the Physics constructor enlists colliders already
    // live.
    if (Physics* p = engine().physics()) p->Enlist(*this);
}

void Collider::OnDisable() {
    if (Physics* p = engine().physics()) p->Delist(*this);
}

ColliderShape ShapeCollider::Describe() const {
    using K = ColliderShape::Kind;
    // The drawn shapes' twins, in the order of geometry::Shape.
    static const ColliderShape kTwins[] = {{K::Box, {1, 1, 1}, 1},   {K::Cylinder, {0.5f, 1, 0}, 1},
                                           {K::Plane, {1, 0, 1}, 1}, {K::Ramp, {1, 1, 1}, 1},
                                           {K::Wedge, {1, 1, 1}, 1}, {K::Sphere, {0.5f, 0, 0}, 1}};
    auto i = static_cast<size_t>(shape);
    // A value beyond the table becomes the default unit box.
    return i < std::size(kTwins) ? kTwins[i] : ColliderShape{};
}

}  // namespace sc
