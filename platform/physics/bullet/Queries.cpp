/*
 * Answers ray, sphere-sweep and sphere-overlap tests on the Bullet world and reports the colliders
 * met. Each test refuses degenerate input, flushes the world so that pending colliders are
 * included, then runs a Bullet query whose callback filters hits by layer and trigger flag through
 * Admits. The ray needs a second pass: Bullet finds the closest hit that is not a box, and its
 * fraction becomes the limit an exact box test has to beat.
 */
#include "platform/physics/bullet/Queries.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/bullet/RayBox.h"

namespace sc::physics {

namespace {

// Null stands for an object that is no collider, and is refused. The layer's range is checked
// before the shift, because shifting a 32-bit mask by a negative count or by 32 and more is
// undefined. Layer 3 passes mask 8 (8 >> 3 is 1) but not mask 4 (4 >> 3 is 0).
bool Admits(const ColliderBody* cb, uint32_t layerMask, bool hitTriggers) {
    if (!cb || (cb->trigger && !hitTriggers)) return false;
    int layer = cb->owner->gameObject().layer;
    return layer >= 0 && layer < 32 && (layerMask >> layer) & 1u;
}

// Bullet's closest hit among what is not a box; boxes are met with RayBox afterwards.
struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
    RayFilter(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
    uint32_t layerMask;
    bool hitTriggers;
    ColliderBody* hit = nullptr;
    // Drops unwanted triggers before their shapes are tested. The user pointer is read as a
    // ColliderBody only when the user index marks it as one; other objects go on to
    // addSingleResult, which finds the collider from the child that was hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!hitTriggers && o->getUserIndex() == kColliderOwner &&
            static_cast<ColliderBody*>(o->getUserPointer())->trigger)
            return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // Returning the fraction unchanged leaves this hit out without shortening the ray, so
        // things behind it are still found.
        if (IsBoxPart(r.m_collisionObject, child)) return m_closestHitFraction;  // met exactly
        ColliderBody* cb = ColliderOf(r.m_collisionObject, child);
        if (!Admits(cb, layerMask, hitTriggers)) return m_closestHitFraction;
        hit = cb;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

struct SweepFilter : btCollisionWorld::ClosestConvexResultCallback {
    SweepFilter(const btVector3& from, const btVector3& to, const CastFilter& f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    // Held by reference, so the caller's filter has to outlive the sweep.
    const CastFilter& filter;
    ColliderBody* hit = nullptr;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderBody* cb = ColliderOf(r.m_hitCollisionObject, child);
        if (!Admits(cb, filter.layerMask, filter.hitTriggers)) return m_closestHitFraction;
        // Static colliders have no body and skip both tests. With lighterThan at 10, a dynamic
        // body of mass 5 is passed through and one of mass 10 stops the sweep; a kinematic body
        // stops it whatever its mass.
        if (const BodyState* bs = cb->body) {
            if (bs->owner == filter.ignore) return m_closestHitFraction;
            if (!bs->kinematic && bs->mass < filter.lighterThan) return m_closestHitFraction;
        }
        hit = cb;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

struct OverlapFilter : btCollisionWorld::ContactResultCallback {
    uint32_t layerMask = kAllLayers;
    bool hitTriggers = false;
    std::vector<Collider*> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* other, int, int index1) override {
        // A positive distance is a gap, so points farther apart than kTouching are no overlap. One
        // collider can give several points, hence the search in `found` before adding it.
        if (cp.getDistance() > kTouching) return 0;
        ColliderBody* cb = ColliderOf(other->getCollisionObject(), index1);
        if (Admits(cb, layerMask, hitTriggers) &&
            std::find(found.begin(), found.end(), cb->owner) == found.end())
            found.push_back(cb->owner);
        return 0;
    }
};

}  // namespace

bool Raycast(World& w, glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
             RaycastHit* hit, bool hitTriggers) {
    float len = glm::length(direction);
    // The negated comparison also refuses a NaN distance, which `maxDistance <= 0` would let
    // through.
    if (len < 1e-8f || !(maxDistance > 0)) return false;
    w.Flush();
    glm::vec3 dir = direction / len;
    // The cap keeps the end point finite when the caller passes infinity as the distance.
    float reach = std::min(maxDistance, 1e5f);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    RayFilter cb(from, to, layerMask, hitTriggers);
    w.world.rayTest(from, to, cb);

    // Boxes, alone or as parts of a compound, among what the segment crosses.
    ColliderBody* boxHit = nullptr;
    // Both passes measure along the same segment, so their fractions compare directly. With
    // Bullet's hit at 0.4, a box entered at 0.3 wins and one entered at 0.5 is dropped; with no
    // such hit the limit is the segment's end.
    btScalar boxFraction = cb.hasHit() && cb.hit ? cb.m_closestHitFraction : btScalar(1);
    btVector3 boxNormal(0, 0, 0);
    auto tryBox = [&](const btCollisionObject* o, int child, const btTransform& pose,
                      const btBoxShape& box) {
        ColliderBody* owner = ColliderOf(o, child);
        if (!Admits(owner, layerMask, hitTriggers)) return;
        btScalar f;
        btVector3 n;
        // Bullet stores a box's half extents less its margin, so the margin is added back to test
        // the full box.
        if (RayBox(pose, box.getHalfExtentsWithMargin(), from, to, f, n) && f < boxFraction) {
            boxFraction = f;
            boxNormal = n;
            boxHit = owner;
        }
    };
    for (const btCollisionObject* o : Crossing(w.world, from, to, ToBt(dir), reach)) {
        const btCollisionShape* s = o->getCollisionShape();
        if (s->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            tryBox(o, -1, o->getWorldTransform(), *static_cast<const btBoxShape*>(s));
        } else if (s->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* c = static_cast<const btCompoundShape*>(s);
            // A child's transform is relative to the compound, so it is multiplied onto the
            // object's pose. The child index also tells ColliderOf which collider the part belongs
            // to.
            for (int i = 0; i < c->getNumChildShapes(); ++i)
                if (c->getChildShape(i)->getShapeType() == BOX_SHAPE_PROXYTYPE)
                    tryBox(o, i, o->getWorldTransform() * c->getChildTransform(i),
                           *static_cast<const btBoxShape*>(c->getChildShape(i)));
        }
    }

    ColliderBody* found = boxHit ? boxHit : (cb.hasHit() ? cb.hit : nullptr);
    if (!found) return false;
    if (hit) {
        btScalar fraction = boxHit ? boxFraction : cb.m_closestHitFraction;
        hit->collider = found->owner;
        hit->rigidbody = found->body ? found->body->owner : nullptr;
        hit->point = ToGlm(from.lerp(to, fraction));
        hit->normal = glm::normalize(boxHit ? ToGlm(boxNormal) : ToGlm(cb.m_hitNormalWorld));
        // The fraction is of the capped reach, not of maxDistance.
        hit->distance = fraction * reach;
    }
    return true;
}

bool SphereCast(World& w, glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                const CastFilter& filter, RaycastHit* hit) {
    float len = glm::length(direction);
    if (len < 1e-8f || !(maxDistance > 0) || !(radius > 0)) return false;
    w.Flush();
    glm::vec3 dir = direction / len;
    float reach = std::min(maxDistance, 1e4f);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    btSphereShape sphere(radius);
    SweepFilter cb(from, to, filter);
    w.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit() || !cb.hit) return false;
    if (hit) {
        hit->collider = cb.hit->owner;
        hit->rigidbody = cb.hit->body ? cb.hit->body->owner : nullptr;
        hit->point = ToGlm(cb.m_hitPointWorld);
        hit->normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
        // This is how far the sphere's centre travels, not the distance to the contact point: a
        // sphere of radius 1 heading straight at a wall 5 away reports about 4.
        hit->distance = cb.m_closestHitFraction * reach;
    }
    return true;
}

std::vector<Collider*> OverlapSphere(World& w, glm::vec3 center, float radius, uint32_t layerMask,
                                     bool hitTriggers) {
    if (!(radius > 0)) return {};
    w.Flush();
    btSphereShape sphere(radius);
    // A temporary object that is not added to the world; contactTest compares it with what is
    // there.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapFilter cb;
    cb.layerMask = layerMask;
    cb.hitTriggers = hitTriggers;
    w.world.contactTest(&probe, cb);
    return cb.found;
}

}  // namespace sc::physics
