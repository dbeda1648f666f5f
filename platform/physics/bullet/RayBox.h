#pragma once
// Exact line tests against boxes, shared by the world's queries and the wheel rays. Bullet's own
// ray against a big box (a ground slab) is off by decimetres and can miss from just above it.
#include <btBulletCollisionCommon.h>

#include <vector>

namespace sc::physics {

// Where the segment from..to enters the box (half extents `half`, posed by `pose`); false when it
// misses or starts inside.
bool RayBox(const btTransform& pose, const btVector3& half, const btVector3& from,
            const btVector3& to, btScalar& fraction, btVector3& normal);

// Whether a ray's hit on `object` (child `child` of a compound, else -1) is on a box, which
// RayBox meets instead.
bool IsBoxPart(const btCollisionObject* object, int child);

// The objects whose bounds the broadphase says the segment crosses; `direction` is the unit
// direction from `from` to `to` and `length` the distance between them.
std::vector<const btCollisionObject*> Crossing(btCollisionWorld& world, const btVector3& from,
                                               const btVector3& to, const btVector3& direction,
                                               btScalar length);

}  // namespace sc::physics
