#pragma once
// The world's inner state, shared by the physics sources only (it is the one place Bullet shows).
#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace sc::physics {

inline btVector3 ToBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// Where the segment from..to enters the box (half extents `half`, posed by `t`); false when it
// misses or starts inside.
inline bool RayBox(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& to,
            btScalar& fraction, btVector3& normal) {
    btTransform inv = t.inverse();
    btVector3 a = inv * from, d = inv * to - a;
    btScalar lo = 0, hi = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar t1 = (-half[i] - a[i]) / d[i], t2 = (half[i] - a[i]) / d[i];
        btScalar s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > lo) {
            lo = t1;
            axis = i;
            side = s;
        }
        hi = std::min(hi, t2);
        if (lo > hi) return false;
    }
    if (axis < 0) return false;
    btVector3 local(0, 0, 0);
    local[axis] = side;
    fraction = lo;
    normal = t.getBasis() * local;
    return true;
}

// Bullet's own ray against a big box (a ground slab) is off by decimetres and can miss from just
// above it, so line tests meet boxes with RayBox instead.
inline bool IsBoxPart(const btCollisionObject* o, int child) {
    const btCollisionShape* s = o->getCollisionShape();
    if (s->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        auto* c = static_cast<const btCompoundShape*>(s);
        if (child < 0 || child >= c->getNumChildShapes()) return false;
        s = c->getChildShape(child);
    }
    return s->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

// Bullet objects carry their owner in the user pointer; the user index says which kind it is.
enum OwnerKind { kColliderOwner = 1, kBodyOwner = 2 };

struct BodyState;

struct ColliderBody {
    uint64_t id = 0;
    Collider* owner = nullptr;
    BodyState* body = nullptr;  // the body it moves with, while built
    bool built = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static body or trigger; none as a compound child
    btTransform offset = btTransform::getIdentity();  // pose in the body's frame
    // As built, to notice changes.
    ColliderShape desc;
    glm::vec3 center{0};
    bool trigger = false;
    glm::vec3 scale{1};
    glm::vec3 pos{0};  // the object's world pose last pushed (static colliders)
    glm::quat rot{1, 0, 0, 0};
    bool kinematic = false;  // a static collider that has been moved from code
    bool gliding = false;    // moving this step
    glm::vec3 fromPos{0};
    glm::quat fromRot{1, 0, 0, 0};
};

struct BodyState {
    uint64_t id = 0;
    Rigidbody* owner = nullptr;
    std::vector<ColliderBody*> colliders;  // compound children and the triggers riding along
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool dirty = true;
    // Settings as applied.
    float mass = 0, drag = 0, angularDrag = 0;
    bool kinematic = false, gravity = true, freeze = false;
    // The object's world pose after the last step, and before it (for drawing in between).
    glm::vec3 pos{0}, prevPos{0};
    glm::quat rot{1, 0, 0, 0}, prevRot{1, 0, 0, 0};
    glm::vec3 force{0}, torque{0};
    bool hasTargetPos = false, hasTargetRot = false;
    glm::vec3 targetPos{0};
    glm::quat targetRot{1, 0, 0, 0};
    bool gliding = false;
    glm::vec3 fromPos{0}, toPos{0};
    glm::quat fromRot{1, 0, 0, 0}, toRot{1, 0, 0, 0};
    btVector3 preVelocity{0, 0, 0};  // before the current substep, for impact speeds
};

}  // namespace sc::physics
