#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace sc::render::gl {

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // counter-clockwise seen from outside
};

// Unit-sized shapes around the origin, all inside -0.5..0.5:
//  Box      the unit cube.
//  Cylinder axis along Y, radius 0.5, height 1.
//  Plane    the XZ square at y = 0, facing +Y (one-sided).
//  Ramp     rises along +Z: from the bottom edge at z = -0.5 to the top at z = +0.5, vertical back.
//  Wedge    a roof: ridge along Z at the top, sloping down to both X sides.
//  Sphere   radius 0.5.
// `detail` 0 is the full mesh, higher levels are coarser for small on-screen sizes (only round
// shapes differ).
inline constexpr int kShapeCount = 6;
inline constexpr int kDetailLevels = 3;
MeshData BuildMesh(Shape shape, int detail = 0);

// Frustum planes (inward normals) taken from a view-projection matrix.
struct Frustum {
    std::array<glm::vec4, 6> planes{};

    static Frustum FromMatrix(const glm::mat4& viewProj);
    bool SphereVisible(const glm::vec3& center, float radius) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
        return true;
    }
};

}  // namespace sc::render::gl
