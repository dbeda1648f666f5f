/*
 * Finds where a segment enters an oriented box by clipping it against the box's three slabs in the
 * box's own frame. Crossing supplies candidate objects from the broadphase, RayBox tests their
 * boxes, and IsBoxPart lets a ray callback skip Bullet's own hits on those boxes.
 */
#include "platform/physics/bullet/RayBox.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sc::physics {

bool RayBox(const btTransform& pose, const btVector3& half, const btVector3& from,
            const btVector3& to, btScalar& fraction, btVector3& normal) {
    btTransform inv = pose.inverse();
    btVector3 a = inv * from, d = inv * to - a;
    // lo and hi bound the stretch inside the slabs seen so far, as fractions of the segment. For
    // half extent 1 and a segment from x = -3 to x = 1, t1 is 0.5 and t2 is 1, so it enters
    // halfway along, through the -x face.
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
    // No slab raised lo above 0, so the segment starts inside the box or on its surface.
    if (axis < 0) return false;
    btVector3 local(0, 0, 0);
    local[axis] = side;
    fraction = lo;
    normal = pose.getBasis() * local;
    return true;
}

bool IsBoxPart(const btCollisionObject* object, int child) {
    const btCollisionShape* s = object->getCollisionShape();
    if (s->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        auto* c = static_cast<const btCompoundShape*>(s);
        if (child < 0 || child >= c->getNumChildShapes()) return false;
        s = c->getChildShape(child);
    }
    return s->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

std::vector<const btCollisionObject*> Crossing(btCollisionWorld& world, const btVector3& from,
                                               const btVector3& to, const btVector3& direction,
                                               btScalar length) {
    struct Candidates : btBroadphaseRayCallback {
        std::vector<const btCollisionObject*> found;
        bool process(const btBroadphaseProxy* proxy) override {
            found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    } candidates;
    for (int i = 0; i < 3; ++i) {
        // A zero component gets a huge inverse instead of a division by zero.
        candidates.m_rayDirectionInverse[i] =
            direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
        candidates.m_signs[i] = candidates.m_rayDirectionInverse[i] < 0;
    }
    candidates.m_lambda_max = length;
    world.getBroadphase()->rayTest(from, to, candidates);
    return std::move(candidates.found);
}

}  // namespace sc::physics
