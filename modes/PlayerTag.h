#pragma once
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace sc {

// Whether a collider belongs to the driven car. A car's colliders sit on child objects (hull,
// cabin) under the tagged root that carries its body, so the body's object counts as well.
inline bool IsPlayerCollider(const Collider& other) {
    if (other.gameObject().CompareTag("Player")) return true;
    const Rigidbody* body = other.attachedRigidbody();
    return body && body->gameObject().CompareTag("Player");
}

}  // namespace sc
