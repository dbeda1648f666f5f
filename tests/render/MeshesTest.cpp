#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/gl/Meshes.h"

namespace sc::render::gl {
namespace {

const char* Name(Shape s) {
    const char* names[] = {"Box", "Cylinder", "Plane", "Ramp", "Wedge", "Sphere"};
    return names[static_cast<int>(s)];
}

// Every shape is convex, so with back faces culled a triangle is only seen from outside when its
// winding normal points away from the centre; a flipped face would vanish on screen.
TEST(Meshes, EveryShapeIsUnitSizedWoundOutwardsWithMatchingNormals) {
    for (int s = 0; s < kShapeCount; ++s) {
        for (int detail = 0; detail < kDetailLevels; ++detail) {
            const auto shape = static_cast<Shape>(s);
            SCOPED_TRACE(std::string(Name(shape)) + " detail " + std::to_string(detail));
            MeshData m = BuildMesh(shape, detail);
            ASSERT_FALSE(m.indices.empty());
            ASSERT_EQ(m.indices.size() % 3, 0u);
            glm::vec3 lo(1e9f), hi(-1e9f);
            for (const auto& v : m.vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
                EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
                EXPECT_GE(v.uv.x, -1e-5f);
                EXPECT_LE(v.uv.x, 1.0f + 1e-5f);
            }
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GE(lo[axis], -0.5f - 1e-5f);
                EXPECT_LE(hi[axis], 0.5f + 1e-5f);
            }
            if (shape != Shape::Plane) {
                EXPECT_NEAR(hi.y - lo.y, 1.0f, 1e-5f);
            }
            // The vertex average lies strictly inside a convex solid (the origin is on the ramp's
            // slope).
            glm::vec3 inside(0);
            for (const auto& v : m.vertices)
                inside += v.position / static_cast<float>(m.vertices.size());
            int bad = 0;
            for (size_t i = 0; i < m.indices.size(); i += 3) {
                ASSERT_LT(m.indices[i + 2], m.vertices.size());
                const auto& a = m.vertices[m.indices[i]];
                const auto& b = m.vertices[m.indices[i + 1]];
                const auto& c = m.vertices[m.indices[i + 2]];
                glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
                glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
                glm::vec3 outward = shape == Shape::Plane ? glm::vec3(0, 1, 0) : centroid - inside;
                if (glm::dot(face, outward) <= 0 ||
                    glm::dot(face, a.normal + b.normal + c.normal) <= 0)
                    ++bad;
            }
            EXPECT_EQ(bad, 0);
        }
    }
}

TEST(Meshes, FrustumKeepsWhatTheCameraCanSeeAndDropsTheRest) {
    // Camera at the origin looking down -Z, 60 degrees, 16:9, 0.3 to 100.
    glm::mat4 vp = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 100.0f);
    Frustum f = Frustum::FromMatrix(vp);
    struct Case {
        glm::vec3 center;
        float radius;
        bool visible;
    } cases[] = {
        {{0, 0, -10}, 1, true},      // straight ahead
        {{0, 0, 10}, 1, false},      // behind
        {{0, 0, 0.5f}, 1, true},     // straddles the near plane
        {{0, 0, -150}, 1, false},    // past the far plane
        {{0, 0, -100.5f}, 1, true},  // just reaches inside the far plane
        {{30, 0, -10}, 1, false},    // far off to the right
        {{7, 0, -10}, 2, true},      // just off the right edge, but its radius reaches in
        {{0, -9, -10}, 1, false},    // below the bottom edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.center.x << "," << c.center.y << "," << c.center.z << " r " << c.radius);
        EXPECT_EQ(f.SphereVisible(c.center, c.radius), c.visible);
    }
    // The bounding sphere follows translation and the largest scale.
    glm::vec3 center;
    float radius = 0;
    WorldBounds(nullptr, glm::scale(glm::translate(glm::mat4(1), {1, 2, 3}), {2, 8, 1}), center,
                radius);
    EXPECT_EQ(center, glm::vec3(1, 2, 3));
    EXPECT_NEAR(radius, 0.8660254f * 8.0f, 1e-4f);
}

}  // namespace
}  // namespace sc::render::gl
