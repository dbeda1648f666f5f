#pragma once
// What platform/vehicle's Bullet sources reach of the world: its Bullet world, and a Rigidbody's
// Bullet body.
#include <btBulletDynamicsCommon.h>

namespace sc {
class Physics;
class Rigidbody;
}  // namespace sc

namespace sc::physics {

btDiscreteDynamicsWorld& DynamicsWorld(Physics& physics);
// Built now if it is pending; nullptr while it has none or is out of the world.
btRigidBody* BulletBody(Rigidbody& body);

// The surface of what a wheel stands on (a collider's grip and rolling resistance); asphalt for
// what is no collider of the world.
struct Surface {
    float grip = 1;
    float rollingResistance = 0.012f;
};
Surface SurfaceOf(const btCollisionObject* object);

}  // namespace sc::physics
