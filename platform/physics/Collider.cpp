#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace sc {

Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        if (auto* r = g->GetComponent<Rigidbody>(); r && r->isActiveAndEnabled()) return r;
    return nullptr;
}

void Collider::OnEnable() {
    if (Physics* p = Physics::Get()) p->Enlist(*this);
}

void Collider::OnDisable() {
    if (Physics* p = Physics::Get()) p->Delist(*this);
}

ColliderShape ShapeCollider::Describe() const {
    using K = ColliderShape::Kind;
    switch (shape) {
        case geometry::Shape::Box:
            return {K::Box, {1, 1, 1}, 1};
        case geometry::Shape::Sphere:
            return {K::Sphere, {0.5f, 0, 0}, 1};
        case geometry::Shape::Cylinder:
            return {K::Cylinder, {0.5f, 1, 0}, 1};
        case geometry::Shape::Plane:
            return {K::Plane, {1, 0, 1}, 1};
        case geometry::Shape::Ramp:
            return {K::Ramp, {1, 1, 1}, 1};
        case geometry::Shape::Wedge:
            return {K::Wedge, {1, 1, 1}, 1};
    }
    return {};
}

}  // namespace sc
