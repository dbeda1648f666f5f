#pragma once
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace sc {

// The driven car behind a collider, or null. A car's colliders sit on child objects (hull, cabin)
// under the tagged root that carries its body, so the body's object counts as well.
inline GameObject* PlayerCarBehind(const Collider& other) {
    GameObject& own = other.gameObject();
    if (own.CompareTag("Player")) return &own;
    const Rigidbody* body = other.attachedRigidbody();
    if (body && body->gameObject().CompareTag("Player")) return &body->gameObject();
    return nullptr;
}

inline bool IsPlayerCollider(const Collider& other) {
    return PlayerCarBehind(other) != nullptr;
}

// Whether the car's first collider is entering the once-only volume `self` (a finish gate, a
// fail drop): the hull and cabin enter together, so the volume's own collider goes off at the
// first.
inline bool PlayerEntersOnce(Component& self, const Collider& other) {
    if (!IsPlayerCollider(other)) return false;
    Collider* own = self.gameObject().GetComponent<Collider>();
    if (own && !own->enabled()) return false;
    if (own) own->SetEnabled(false);
    return true;
}

}  // namespace sc
