#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace sc {

inline void RegisterPhysicsComponents(Registry& r) {
    r.Add<Rigidbody>();
    r.Add<BoxCollider>();
    r.Add<SphereCollider>();
    r.Add<CapsuleCollider>();
    r.Add<ShapeCollider>();
}

}  // namespace sc
