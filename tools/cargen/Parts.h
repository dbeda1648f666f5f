// Car parts other than the shell: wheels (lathed tyre, rim designs), exhaust pipes, plates, and
// the add-on spoilers and bonnet scoops.
#pragma once

#include <functional>

#include "tools/cargen/Mesh.h"

namespace cargen {

// Every rim design has the same size, so any of them fits any car's tyre.
constexpr float kRimRadius = 0.215f;
constexpr float kRimWidth = 0.21f;
constexpr int kRimDesigns = 6;

inline Mesh Tyre(float R, float width) {
    const float hw = width / 2, rb = kRimRadius;
    std::vector<glm::vec2> p;  // (radius, axial), inner side to outer side over the tread
    std::vector<size_t> creases;
    p.push_back({rb - 0.004f, -hw + 0.025f});
    p.push_back({rb + 0.012f, -hw + 0.004f});
    p.push_back({0.5f * (rb + R), -hw - 0.006f});
    p.push_back({R - 0.04f, -hw});
    p.push_back({R - 0.014f, -hw + 0.012f});
    p.push_back({R, -hw + 0.035f});
    creases.push_back(p.size() - 1);
    // Two circumferential grooves in the tread.
    for (int g = -1; g <= 1; g += 2) {
        const float c = float(g) * (hw - 0.035f) * 0.4f;
        for (glm::vec2 q : {glm::vec2{R, c - 0.008f}, glm::vec2{R - 0.009f, c - 0.006f},
                            glm::vec2{R - 0.009f, c + 0.006f}, glm::vec2{R, c + 0.008f}}) {
            p.push_back(q);
            creases.push_back(p.size() - 1);
        }
    }
    p.push_back({R, hw - 0.035f});
    creases.push_back(p.size() - 1);
    p.push_back({R - 0.014f, hw - 0.012f});
    p.push_back({R - 0.04f, hw});
    p.push_back({0.5f * (rb + R), hw + 0.006f});
    p.push_back({rb + 0.012f, hw - 0.004f});
    p.push_back({rb - 0.004f, hw - 0.025f});
    return Lathe(p, creases, 28);
}

// Which parts of a rim's face are solid, by angle (0..1 of a turn) and radius (0..1 from hub to
// lip); each design repeats `spokes` times round the wheel.
struct RimDesign {
    int segments;  // angular resolution, a multiple of the repeat count
    std::function<bool(int seg, float r)> solid;
    float dish;  // how far the hub stands out (+) or sits back (-) from the lip
};

inline RimDesign Design(int d) {
    switch (d) {
        case 0:  // five spokes
            return {60, [](int s, float r) { return r < 0.18f || r > 0.9f || s % 12 < 4; }, 0.01f};
        case 1:  // six twin spokes
            return {
                60,
                [](int s, float r) { return r < 0.2f || r > 0.9f || (s % 10 != 2 && s % 10 < 5); },
                0.0f};
        case 2:  // ten thin spokes
            return {60, [](int s, float r) { return r < 0.2f || r > 0.92f || s % 6 < 2; }, 0.015f};
        case 3:  // steel disc with eight windows
            return {64, [](int s, float r) { return r < 0.45f || r > 0.72f || s % 8 < 5; },
                    -0.015f};
        case 4:  // slotted dish
            return {60, [](int s, float r) { return r < 0.38f || r > 0.86f || s % 12 < 7; },
                    -0.03f};
        default:  // five split spokes, forking toward the lip
            return {60,
                    [](int s, float r) {
                        const int k = s % 12;
                        return r < 0.18f || r > 0.9f || (r < 0.55f ? k < 4 : (k == 0 || k == 3));
                    },
                    0.02f};
    }
}

inline Mesh Rim(int design) {
    const RimDesign D = Design(design);
    const float hw = kRimWidth / 2, rb = kRimRadius;
    Mesh m;
    // Barrel, seen from inside through the openings, and the lip round its outer edge.
    m.Append(Lathe({{rb - 0.012f, hw - 0.02f}, {rb - 0.012f, -hw}}, {}, 32));
    m.Append(Lathe({{rb + 0.004f, hw - 0.02f},
                    {rb + 0.014f, hw - 0.01f},
                    {rb + 0.01f, hw + 0.002f},
                    {rb - 0.012f, hw + 0.004f},
                    {rb - 0.03f, hw - 0.012f}},
                   {1, 3}, 32));
    // The face: a polar grid, its solid cells drawn and the open ones walled.
    const float r0 = 0.045f, r1 = rb - 0.03f, faceX = hw - 0.012f, depth = 0.022f;
    const int A = D.segments, Rn = 8;
    Grid g(size_t(A), std::vector<glm::vec3>(Rn + 1));
    auto radius = [&](int j) { return r0 + (r1 - r0) * float(j) / float(Rn); };
    for (int i = 0; i < A; ++i)
        for (int j = 0; j <= Rn; ++j) {
            const float a = 2 * kPi * float(i) / float(A), r = radius(j);
            const float x = faceX + D.dish * (1 - float(j) / float(Rn)) -
                            0.004f * std::sin(kPi * float(j) / float(Rn));
            g[size_t(i)][size_t(j)] = {x, r * std::cos(a), r * std::sin(a)};
        }
    Grid n = GridNormals(g, true, false);
    if (n[0][size_t(Rn / 2)].x < 0)  // the grid runs clockwise seen from the face
        for (auto& row : n)
            for (auto& v : row) v = -v;
    auto solid = [&](int i, int j) {
        if (j < 0 || j >= Rn) return true;
        return D.solid(((i % A) + A) % A, (float(j) + 0.5f) / float(Rn));
    };
    auto push = [&](const glm::vec3& p, const glm::vec3& nn) {
        m.pos.push_back(p);
        m.nrm.push_back(nn);
        m.uv.push_back({p.y / (2 * rb) + 0.5f, p.z / (2 * rb) + 0.5f});
        return uint32_t(m.pos.size() - 1);
    };
    auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 na, glm::vec3 nb,
                    glm::vec3 nc, glm::vec3 nd, glm::vec3 want) {
        if (glm::dot(glm::cross(b - a, c - a), want) < 0) {
            std::swap(b, d);
            std::swap(nb, nd);
        }
        const uint32_t ia = push(a, na), ib = push(b, nb), ic = push(c, nc), id = push(d, nd);
        m.idx.insert(m.idx.end(), {ia, ib, ic, ia, ic, id});
    };
    const glm::vec3 back(-depth, 0, 0);
    // Face vertices are shared between solid cells (a smooth dish); walls get their own, flat.
    std::vector<int> faceVertex(size_t(A * (Rn + 1)), -1);
    auto faceIndex = [&](size_t i, size_t j) {
        int& v = faceVertex[i * size_t(Rn + 1) + j];
        if (v < 0) v = int(push(g[i][j], n[i][j]));
        return uint32_t(v);
    };
    for (int i = 0; i < A; ++i)
        for (int j = 0; j < Rn; ++j) {
            if (!solid(i, j)) continue;
            const size_t i0 = size_t(i), i1 = size_t((i + 1) % A), j0 = size_t(j),
                         j1 = size_t(j + 1);
            uint32_t a = faceIndex(i0, j0), b = faceIndex(i1, j0), c = faceIndex(i1, j1),
                     d = faceIndex(i0, j1);
            if (glm::dot(glm::cross(g[i1][j0] - g[i0][j0], g[i1][j1] - g[i0][j0]),
                         glm::vec3(1, 0, 0)) < 0)
                std::swap(b, d);
            m.idx.insert(m.idx.end(), {a, b, c, a, c, d});
            // Walls along a spoke's side face across it; walls round an opening's ends face
            // toward or away from the axis, smooth along the arc. Exact normals let the vertices
            // of neighbouring walls merge.
            auto tangent = [&](size_t k) {
                const float ang = 2 * kPi * float(k) / float(A);
                return glm::vec3(0, -std::sin(ang), std::cos(ang));
            };
            auto radial = [](const glm::vec3& p) { return glm::normalize(glm::vec3(0, p.y, p.z)); };
            auto side = [&](const glm::vec3& p, const glm::vec3& q, const glm::vec3& wn) {
                quad(p, q, q + back, p + back, wn, wn, wn, wn, wn);
            };
            auto end = [&](const glm::vec3& p, const glm::vec3& q, float sign) {
                const glm::vec3 np = sign * radial(p), nq = sign * radial(q);
                quad(p, q, q + back, p + back, np, nq, nq, np, np + nq);
            };
            if (!solid(i - 1, j)) side(g[i0][j0], g[i0][j1], -tangent(i0));
            if (!solid(i + 1, j)) side(g[i1][j0], g[i1][j1], tangent(i1));
            if (!solid(i, j - 1)) end(g[i0][j0], g[i1][j0], -1);
            if (!solid(i, j + 1)) end(g[i0][j1], g[i1][j1], 1);
        }
    // Hub with a domed cap.
    const float hx = faceX + D.dish;
    m.Append(Lathe({{r0, hx - 0.002f},
                    {r0 * 0.8f, hx + 0.012f},
                    {r0 * 0.4f, hx + 0.02f},
                    {0.001f, hx + 0.022f}},
                   {}, 20));
    return m;
}

// An exhaust pipe along local -Z from its open tip at the origin.
inline Mesh Pipe(float radius, float length) {
    const float ri = radius - 0.006f;
    Mesh m =
        Lathe({{radius, -length}, {radius, -0.003f}, {ri + 0.003f, 0}, {ri, -0.002f}, {ri, -0.05f}},
              {1, 3}, 16);
    m.Transform(glm::rotate(glm::mat4(1), -kPi / 2, glm::vec3(0, 1, 0)));
    return m;
}

// A number plate centred on its node, its face toward local +Z.
inline Mesh Plate() {
    Mesh m = BevelPlate(RoundedRect(0.52f, 0.12f, 0.012f, 2), 0.008f, 0.003f);
    m.Transform(glm::translate(glm::mat4(1), glm::vec3(0, 0, -0.004f)));
    return m;
}

// A wing profile in the (z, y) plane, leading edge toward +z, chord c, thickness ratio t.
inline std::vector<glm::vec2> Airfoil(float c, float t, float camber = 0.03f) {
    std::vector<glm::vec2> p;
    const int N = 7;
    for (int i = 0; i <= N; ++i) {  // upper surface, trailing edge to leading edge
        const float x = 1 - float(i) / float(N);
        const float th = 5 * t *
                         (0.2969f * std::sqrt(x) - 0.126f * x - 0.3516f * x * x +
                          0.2843f * x * x * x - 0.1036f * x * x * x * x);
        p.push_back({(0.5f - x) * c, (th + camber * std::sin(kPi * x)) * c});
    }
    for (int i = N - 1; i > 0; --i) {  // lower surface back to the trailing edge
        const float x = 1 - float(i) / float(N);
        const float th = 5 * t *
                         (0.2969f * std::sqrt(x) - 0.126f * x - 0.3516f * x * x +
                          0.2843f * x * x * x - 0.1036f * x * x * x * x);
        p.push_back({(0.5f - x) * c, (-th + camber * std::sin(kPi * x)) * c});
    }
    // Sweep wants (sideways, up) counter-clockwise; along +X, sideways is +Z.
    std::reverse(p.begin(), p.end());
    return p;
}

}  // namespace cargen
