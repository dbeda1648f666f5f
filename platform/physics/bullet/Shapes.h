#pragma once
// Bullet shapes for collider descriptions.
#include <btBulletCollisionCommon.h>

#include <glm/glm.hpp>
#include <memory>

#include "platform/physics/Collider.h"

namespace sc::physics {

struct ColliderBody;

// The shape for `d` with the object's world scale `s` applied.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& d, glm::vec3 s);

// Where the shape sits in its object's frame, scale applied.
glm::vec3 ShapeCenter(const ColliderBody& cb);

}  // namespace sc::physics
