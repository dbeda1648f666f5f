#include "platform/physics/bullet/Shapes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/physics/bullet/World.h"

namespace sc::physics {

namespace {

constexpr float kHullMargin =
    0.01f;  // hulls grow by their margin; keep ramps close to the drawn face
constexpr float kPlaneSlab = 1.0f;  // a plane collides as a slab this thick under its surface

float MaxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

std::unique_ptr<btConvexHullShape> Hull(std::initializer_list<glm::vec3> points, glm::vec3 scale) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (glm::vec3 p : points) hull->addPoint(ToBt(p * scale), false);
    hull->recalcLocalAabb();
    hull->setMargin(kHullMargin);
    return hull;
}

}  // namespace

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& d, glm::vec3 s) {
    using K = ColliderShape::Kind;
    glm::vec3 a = glm::abs(s);
    const float h = 0.5f;
    switch (d.kind) {
        case K::Box:
            return std::make_unique<btBoxShape>(ToBt(glm::abs(d.size) * a * 0.5f));
        case K::Sphere:
            return std::make_unique<btSphereShape>(std::abs(d.size.x) * std::max({a.x, a.y, a.z}));
        case K::Capsule: {
            int axis = std::clamp(d.axis, 0, 2);
            float across = MaxAbs(a[(axis + 1) % 3], a[(axis + 2) % 3]);
            float radius = std::abs(d.size.x) * across;
            float length = std::max(0.0f, std::abs(d.size.y) * a[axis] - 2 * radius);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, length);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, length);
            return std::make_unique<btCapsuleShape>(radius, length);
        }
        case K::Cylinder: {
            // As a hull of the drawn 24-sided prism: Bullet's round cylinder skids when it lands.
            auto hull = std::make_unique<btConvexHullShape>();
            for (int i = 0; i < 24; ++i) {
                float t = static_cast<float>(i) * 6.2831853f / 24;
                for (float y : {-h, h})
                    hull->addPoint(ToBt(glm::vec3(std::cos(t) * h, y, std::sin(t) * h) * s), false);
            }
            hull->recalcLocalAabb();
            hull->setMargin(kHullMargin);
            return hull;
        }
        case K::Ramp:  // the drawn ramp: full back face at +z, slope down to the front edge at -z
            return Hull({{-h, -h, -h}, {h, -h, -h}, {-h, -h, h}, {h, -h, h}, {-h, h, h}, {h, h, h}},
                        s);
        case K::Wedge:  // ridge along z at the top, centred in x
            return Hull({{-h, -h, -h}, {h, -h, -h}, {-h, -h, h}, {h, -h, h}, {0, h, h}, {0, h, -h}},
                        s);
        case K::Plane:
            return std::make_unique<btBoxShape>(btVector3(h * a.x, kPlaneSlab / 2, h * a.z));
    }
    return std::make_unique<btBoxShape>(btVector3(h, h, h));
}

glm::vec3 ShapeCenter(const ColliderBody& cb) {
    glm::vec3 c = cb.center * cb.scale;
    if (cb.desc.kind == ColliderShape::Kind::Plane) c.y -= kPlaneSlab / 2;
    return c;
}

}  // namespace sc::physics
