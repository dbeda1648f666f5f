// A tiny software rasterizer that draws a loaded glTF model (as read back from its file) with
// simple lighting, so the generated shapes can be judged as pictures without a GPU.
#pragma once

#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>
#include <vector>

#include "tools/cargen/GltfRead.h"

namespace cargen {

// Both buffers are row by row with the top row first: three bytes a pixel in `rgb`, one float in
// `depth`. Depth starts at infinity and a drawn pixel gets a finite value, so infinity marks a
// pixel nothing has touched; Thumbnail relies on this to work out its transparency.
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    std::vector<float> depth;
    Image(int width, int height, glm::vec3 bg)
        : w(width), h(height), rgb(size_t(width * height) * 3) {
        depth.assign(size_t(w * h), std::numeric_limits<float>::infinity());
        for (int i = 0; i < w * h; ++i)
            for (int c = 0; c < 3; ++c)
                rgb[size_t(i * 3 + c)] = static_cast<unsigned char>(bg[c] * 255);
    }
    // Copies colour only and leaves the target's depth alone. There is no clipping, so the caller
    // must choose x0 and y0 so that `src` fits wholly inside this image.
    void Blit(const Image& src, int x0, int y0) {
        for (int y = 0; y < src.h; ++y)
            for (int x = 0; x < src.w; ++x)
                for (int c = 0; c < 3; ++c)
                    rgb[size_t(((y0 + y) * w + x0 + x) * 3 + c)] =
                        src.rgb[size_t((y * src.w + x) * 3 + c)];
    }
};

// Material values are copied into each triangle, so Render needs no model and callers such as
// Preview can move or mix triangles from several files in one list.
struct Triangle {
    glm::vec3 p[3], n[3];
    glm::vec3 color, emissive;
    float metallic;
};

// Every triangle of the default scene in world space; `paint` stands in for the game's tint.
inline std::vector<Triangle> Flatten(const tinygltf::Model& model, glm::vec3 paint) {
    std::vector<Triangle> out;
    // A std::function is used because the lambda has to call itself for the children. Each level
    // multiplies the parent's matrix on the left, so a wheel's tyre gets its wheel's turn and
    // position.
    std::function<void(int, const glm::mat4&)> walk = [&](int ni, const glm::mat4& parent) {
        const auto& node = model.nodes[size_t(ni)];
        const glm::mat4 world = parent * NodeMatrix(node);
        // The inverse transpose keeps normals at right angles to the surface even when a node
        // scales its axes unequally. Such a matrix can change their length, hence the normalize
        // further down.
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(world)));
        if (node.mesh >= 0)
            for (const auto& prim : model.meshes[size_t(node.mesh)].primitives) {
                // Each primitive must have a material, an index accessor, POSITION and NORMAL,
                // because they are looked up with no fallback.
                const auto& mat = model.materials[size_t(prim.material)];
                const auto& bc = mat.pbrMetallicRoughness.baseColorFactor;
                glm::vec3 color(bc[0], bc[1], bc[2]);
                if (mat.name == "Paint") color = paint;
                const glm::vec3 em(mat.emissiveFactor[0], mat.emissiveFactor[1],
                                   mat.emissiveFactor[2]);
                const auto* pos = AccessorData<glm::vec3>(model, prim.attributes.at("POSITION"));
                const auto* nrm = AccessorData<glm::vec3>(model, prim.attributes.at("NORMAL"));
                const size_t count = model.accessors[size_t(prim.indices)].count;
                // Stops before an incomplete last triple: with 7 indices it reads those from 0 and
                // 3, then ends because 6 + 2 is not below 7.
                for (size_t i = 0; i + 2 < count; i += 3) {
                    Triangle t;
                    for (int k = 0; k < 3; ++k) {
                        const uint32_t v = Index(model, prim.indices, i + size_t(k));
                        t.p[k] = glm::vec3(world * glm::vec4(pos[v], 1));
                        t.n[k] = glm::normalize(nm * nrm[v]);
                    }
                    t.color = color;
                    t.emissive = em;
                    t.metallic = float(mat.pbrMetallicRoughness.metallicFactor);
                    out.push_back(t);
                }
            }
        for (int c : node.children) walk(c, world);
    };
    // tinygltf leaves defaultScene at -1 when the file names none, so the max falls back to scene
    // 0.
    for (int r : model.scenes[size_t(std::max(0, model.defaultScene))].nodes) walk(r, glm::mat4(1));
    return out;
}

// Draws the triangles seen from `eye` looking at `target`; orthographic when fovDeg is 0
// (then `orthoHalf` is half the view height in metres).
inline void Render(Image& img, const std::vector<Triangle>& tris, glm::vec3 eye, glm::vec3 target,
                   float fovDeg, float orthoHalf = 2) {
    const float aspect = float(img.w) / float(img.h);
    const glm::mat4 view = glm::lookAt(eye, target, glm::vec3(0, 1, 0));
    const glm::mat4 proj = fovDeg > 0 ? glm::perspective(glm::radians(fovDeg), aspect, 0.1f, 100.0f)
                                      : glm::ortho(-orthoHalf * aspect, orthoHalf * aspect,
                                                   -orthoHalf, orthoHalf, 0.1f, 100.0f);
    const glm::mat4 vp = proj * view;
    const glm::vec3 light = glm::normalize(glm::vec3(0.4f, 0.8f, 0.45f));
    const glm::vec3 fill = glm::normalize(glm::vec3(-0.6f, 0.3f, -0.5f));
    for (const auto& t : tris) {
        glm::vec3 s[3];
        bool behind = false;
        for (int k = 0; k < 3; ++k) {
            const glm::vec4 c = vp * glm::vec4(t.p[k], 1);
            // For a perspective view w is the distance in front of the eye, and a triangle with
            // any corner at or behind it is dropped whole, not clipped. In an orthographic view w
            // is 1, so nothing is dropped here.
            if (c.w <= 0.01f) behind = true;
            s[k] = glm::vec3((c.x / c.w * 0.5f + 0.5f) * float(img.w),
                             (0.5f - c.y / c.w * 0.5f) * float(img.h), c.z / c.w);
        }
        if (behind) continue;
        // Twice the signed area on screen. Flipping y makes counter-clockwise front faces
        // negative; the test below also rejects zero, so the divisions by `area` never meet it.
        const float area =
            (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        if (area >= 0) continue;  // back face (screen y points down)
        const int x0 = std::max(0, int(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        const int x1 = std::min(img.w - 1, int(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        const int y0 = std::max(0, int(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        const int y1 = std::min(img.h - 1, int(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
                auto edge = [&](const glm::vec3& a, const glm::vec3& b) {
                    return (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
                };
                // Barycentric weights: each edge value has the same sign as `area` inside the
                // triangle, so the quotients are positive there and add up to 1. w0 is 1 at s[0]
                // and 0 on the opposite edge.
                const float w0 = edge(s[1], s[2]) / area, w1 = edge(s[2], s[0]) / area,
                            w2 = edge(s[0], s[1]) / area;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                // Depth after the divide by w is linear across the screen, so the plain weights
                // give it exactly. On a tie the triangle drawn first keeps the pixel.
                const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
                float& d = img.depth[size_t(y * img.w + x)];
                if (z >= d) continue;
                d = z;
                const glm::vec3 n = glm::normalize(w0 * t.n[0] + w1 * t.n[1] + w2 * t.n[2]);
                const glm::vec3 wp = w0 * t.p[0] + w1 * t.p[1] + w2 * t.p[2];
                const glm::vec3 v = glm::normalize(eye - wp);
                const float diff = std::max(0.0f, glm::dot(n, light));
                const float back = std::max(0.0f, glm::dot(n, fill));
                const float shine =
                    std::pow(std::max(0.0f, glm::dot(glm::reflect(-light, n), v)), 24.0f);
                const float sky = 0.5f + 0.5f * n.y;
                // Ambient light runs from 0.22 for a normal facing down to 0.40 for one facing up.
                // A flat roof adds about 0.56 from the main light and 0.07 from the fill, some
                // 1.03 times its colour, which is why the clamp follows.
                glm::vec3 c = t.color * (0.22f + 0.18f * sky + 0.7f * diff + 0.2f * back) +
                              glm::vec3(0.35f + 0.5f * t.metallic) * shine + t.emissive * 0.8f;
                c = glm::clamp(c, 0.0f, 1.0f);
                // The exponent 1/1.6 lifts the mid tones: 0.5 becomes about 0.65, stored as 165.
                // The background colour is stored without this curve.
                for (int k = 0; k < 3; ++k)
                    img.rgb[size_t((y * img.w + x) * 3 + k)] =
                        static_cast<unsigned char>(std::pow(c[k], 1 / 1.6f) * 255);
            }
    }
}

}  // namespace cargen
