/*
 * Builds unit-sized shapes as vertex and index lists, and takes culling planes out of a matrix.
 * BuildMesh picks the builder for a shape: the flat-sided ones put their faces together with
 * AddFace, which gives each face its own vertices so edges stay sharp, while the cylinder's side
 * and the sphere compute rows of vertices with smooth normals. Indices are 16 bits wide, so a mesh
 * must stay within 65536 vertices. Frustum shares nothing with the meshes.
 */
#include "platform/render/gl/Meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sc::render::gl {
namespace {

// Adds a flat convex polygon, given counter-clockwise as seen from outside, with planar UVs
// spanning 0..1 over the face.
void AddFace(MeshData& m, std::initializer_list<glm::vec3> points) {
    std::vector<glm::vec3> p(points);
    // The first three points give the normal, so they must not lie on one line, and their order
    // decides which way the face looks.
    glm::vec3 n = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
    // "Up" on the face is world up where that makes sense, else -Z (tops and bottoms).
    glm::vec3 up = std::abs(n.y) > 0.99f ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
    glm::vec3 right = glm::normalize(glm::cross(up, n));
    // Recomputed so that it lies in the face; on a slope, world up does not.
    up = glm::cross(n, right);
    float minU = 1e9f, maxU = -1e9f, minV = 1e9f, maxV = -1e9f;
    for (const auto& q : p) {
        minU = std::min(minU, glm::dot(q, right));
        maxU = std::max(maxU, glm::dot(q, right));
        minV = std::min(minV, glm::dot(q, up));
        maxV = std::max(maxV, glm::dot(q, up));
    }
    auto base = static_cast<uint16_t>(m.vertices.size());
    for (const auto& q : p) {
        // V is flipped so that 0 is the top edge: on the box's +Z face, (-0.5, 0.5) gets UV (0, 0)
        // and (0.5, -0.5) gets (1, 1). The 1e-6 floor avoids dividing by zero when the points have
        // no extent.
        glm::vec2 uv((glm::dot(q, right) - minU) / std::max(maxU - minU, 1e-6f),
                     1.0f - (glm::dot(q, up) - minV) / std::max(maxV - minV, 1e-6f));
        m.vertices.push_back({q, n, uv});
    }
    // A fan around the first point: four points give 0 1 2 and 0 2 3. This is why the polygon has
    // to be convex.
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        m.indices.push_back(base);
        m.indices.push_back(static_cast<uint16_t>(base + i));
        m.indices.push_back(static_cast<uint16_t>(base + i + 1));
    }
}

MeshData Box() {
    MeshData m;
    const float h = 0.5f;
    AddFace(m, {{h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}});      // +X
    AddFace(m, {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}});  // -X
    AddFace(m, {{-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}});      // +Y
    AddFace(m, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}});  // -Y
    AddFace(m, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}});      // +Z
    AddFace(m, {{h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}});  // -Z
    return m;
}

MeshData Plane() {
    MeshData m;
    AddFace(m, {{-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}});
    return m;
}

MeshData Ramp() {
    MeshData m;
    const float h = 0.5f;
    AddFace(m, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}});  // bottom
    AddFace(m, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}});      // back, facing +Z
    // The slope's normal has a y of about 0.71, below the 0.99 limit in AddFace, so V runs along
    // the slope with 0 at the top edge.
    AddFace(m, {{-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h}});    // slope
    AddFace(m, {{h, -h, -h}, {h, h, h}, {h, -h, h}});                  // +X side
    AddFace(m, {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}});               // -X side
    return m;
}

MeshData Wedge() {
    MeshData m;
    const float h = 0.5f;
    AddFace(m, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}});  // bottom
    AddFace(m, {{h, -h, h}, {h, -h, -h}, {0, h, -h}, {0, h, h}});      // +X slope
    AddFace(m, {{-h, -h, -h}, {-h, -h, h}, {0, h, h}, {0, h, -h}});    // -X slope
    AddFace(m, {{-h, -h, h}, {h, -h, h}, {0, h, h}});                  // +Z cap
    AddFace(m, {{h, -h, -h}, {-h, -h, -h}, {0, h, -h}});               // -Z cap
    return m;
}

MeshData Cylinder(int segments) {
    MeshData m;
    const float r = 0.5f, h = 0.5f;
    // Side: a seam column is duplicated so U runs 0..1 around.
    for (int i = 0; i <= segments; ++i) {
        float a =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        // The minus sign makes the angle run counter-clockwise seen from above, which the index
        // orders below rely on to face outwards.
        glm::vec3 n(std::cos(a), 0, -std::sin(a));
        float u = static_cast<float>(i) / static_cast<float>(segments);
        m.vertices.push_back({{n.x * r, -h, n.z * r}, n, {u, 1}});
        m.vertices.push_back({{n.x * r, h, n.z * r}, n, {u, 0}});
    }
    for (int i = 0; i < segments; ++i) {
        // A column holds its bottom vertex, then its top one, so b + 2 and b + 3 are the same pair
        // one column on.
        auto b = static_cast<uint16_t>(i * 2);
        m.indices.insert(m.indices.end(), {b, uint16_t(b + 2), uint16_t(b + 3), b, uint16_t(b + 3),
                                           uint16_t(b + 1)});
    }
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? h : -h;
        glm::vec3 n(0, cap == 0 ? 1.0f : -1.0f, 0);
        auto center = static_cast<uint16_t>(m.vertices.size());
        m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
        for (int i = 0; i < segments; ++i) {
            float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) /
                      static_cast<float>(segments);
            float c = std::cos(a), s = -std::sin(a);
            m.vertices.push_back({{c * r, y, s * r}, n, {0.5f + c * 0.5f, 0.5f + s * 0.5f}});
        }
        for (int i = 0; i < segments; ++i) {
            auto a = static_cast<uint16_t>(center + 1 + i);
            // The modulo joins the last rim point to the first: with 10 segments, i = 9 leads back
            // to rim point 0.
            auto b = static_cast<uint16_t>(center + 1 + (i + 1) % segments);
            if (cap == 0)
                m.indices.insert(m.indices.end(), {center, a, b});
            else
                m.indices.insert(m.indices.end(), {center, b, a});
        }
    }
    return m;
}

MeshData Sphere(int segments, int rings) {
    MeshData m;
    const float r = 0.5f;
    for (int j = 0; j <= rings; ++j) {
        float v = static_cast<float>(j) / static_cast<float>(rings);
        float phi = std::numbers::pi_v<float> * v;  // 0 at the top
        for (int i = 0; i <= segments; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(segments);
            float theta = 2.0f * std::numbers::pi_v<float> * u;
            glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                        -std::sin(phi) * std::sin(theta));
            m.vertices.push_back({n * r, n, {u, v}});
        }
    }
    const int row = segments + 1;
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            // a and c are neighbours on the upper ring, b and d lie below them. On the first row a
            // and c meet at the pole, on the last row b and d do.
            auto a = static_cast<uint16_t>(j * row + i), b = static_cast<uint16_t>(a + row);
            auto c = static_cast<uint16_t>(a + 1), d = static_cast<uint16_t>(b + 1);
            // The pole rows would give zero-area triangles.
            if (j != 0) m.indices.insert(m.indices.end(), {a, b, c});
            if (j != rings - 1) m.indices.insert(m.indices.end(), {c, b, d});
        }
    }
    return m;
}

}  // namespace

MeshData BuildMesh(Shape shape, int detail) {
    // Segment counts keep triangle edges several pixels long at the sizes each level is used for;
    // a software rasteriser pays per triangle, however small.
    static constexpr int kSegments[kDetailLevels] = {24, 14, 10};
    static constexpr int kRings[kDetailLevels] = {14, 8, 6};
    // Out-of-range levels are brought to the nearest valid one: -1 becomes 0 and 7 becomes 2.
    const int d = std::clamp(detail, 0, kDetailLevels - 1);
    switch (shape) {
        case Shape::Box:
            return Box();
        case Shape::Cylinder:
            return Cylinder(kSegments[d]);
        case Shape::Plane:
            return Plane();
        case Shape::Ramp:
            return Ramp();
        case Shape::Wedge:
            return Wedge();
        case Shape::Sphere:
            return Sphere(kSegments[d], kRings[d]);
    }
    return Box();
}

Frustum Frustum::FromMatrix(const glm::mat4& m) {
    Frustum f;
    // glm matrices are indexed by column first, so taking m[0][0], m[1][0] and so on collects a
    // row.
    glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z; r3 + r0 >= 0 is
    // the first half for x. Taking r3 + r2 for the near plane assumes OpenGL's depth range of -1
    // to 1.
    f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // Scaled to unit normals so that the plane test yields a distance in world units, which
    // SphereVisible compares with the radius.
    for (auto& p : f.planes) p /= glm::length(glm::vec3(p));
    return f;
}

}  // namespace sc::render::gl
