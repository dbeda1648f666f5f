// Triangle meshes for the model generator and the primitives the car parts are made of: smooth
// grids (lofts, lathes, sweeps) whose normals are averaged inside a patch and split between
// patches, so a crease between two patches reads as a hard edge and the inside of one as smooth.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <numbers>
#include <vector>

namespace cargen {

constexpr float kPi = std::numbers::pi_v<float>;

struct Mesh {
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uv;
    std::vector<uint32_t> idx;

    size_t Triangles() const { return idx.size() / 3; }

    void Append(const Mesh& m) {
        const auto base = static_cast<uint32_t>(pos.size());
        pos.insert(pos.end(), m.pos.begin(), m.pos.end());
        nrm.insert(nrm.end(), m.nrm.begin(), m.nrm.end());
        uv.insert(uv.end(), m.uv.begin(), m.uv.end());
        for (uint32_t i : m.idx) idx.push_back(base + i);
    }

    Mesh& Transform(const glm::mat4& m) {
        const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
        for (auto& p : pos) p = glm::vec3(m * glm::vec4(p, 1));
        for (auto& v : nrm) v = glm::normalize(n * v);
        if (glm::determinant(glm::mat3(m)) < 0) FlipWinding();
        return *this;
    }

    // Drops vertices no triangle uses and merges exact duplicates (same position, normal and
    // texture coordinate), as collapsed parts of lofts leave behind.
    void Compact() {
        std::map<std::array<float, 8>, uint32_t> seen;
        std::vector<uint32_t> remap(pos.size(), UINT32_MAX);
        Mesh out;
        for (uint32_t& i : idx) {
            if (remap[i] == UINT32_MAX) {
                const std::array<float, 8> key = {pos[i].x, pos[i].y, pos[i].z, nrm[i].x,
                                                  nrm[i].y, nrm[i].z, uv[i].x,  uv[i].y};
                auto [it, added] = seen.try_emplace(key, uint32_t(out.pos.size()));
                if (added) {
                    out.pos.push_back(pos[i]);
                    out.nrm.push_back(nrm[i]);
                    out.uv.push_back(uv[i]);
                }
                remap[i] = it->second;
            }
            out.idx.push_back(remap[i]);
        }
        *this = std::move(out);
    }

    void FlipWinding() {
        for (size_t i = 0; i + 2 < idx.size(); i += 3) std::swap(idx[i + 1], idx[i + 2]);
    }
};

using Grid = std::vector<std::vector<glm::vec3>>;  // [row][column]
using UvFn = std::function<glm::vec2(const glm::vec3& p, float row, float col)>;

inline bool Degenerate(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    return glm::length(glm::cross(b - a, c - a)) < 1e-9f;
}

// Per-node normals of a grid: the area-weighted normals of the faces around each node.
// Quads run (r,c) (r+1,c) (r+1,c+1) (r,c+1), front face counter-clockwise.
inline Grid GridNormals(const Grid& g, bool wrapRows, bool wrapCols) {
    const size_t R = g.size(), C = g[0].size();
    Grid n(R, std::vector<glm::vec3>(C, glm::vec3(0)));
    const size_t rq = wrapRows ? R : R - 1, cq = wrapCols ? C : C - 1;
    for (size_t r = 0; r < rq; ++r)
        for (size_t c = 0; c < cq; ++c) {
            const size_t r1 = (r + 1) % R, c1 = (c + 1) % C;
            const glm::vec3 &a = g[r][c], &b = g[r1][c], &d = g[r1][c1], &e = g[r][c1];
            const glm::vec3 f1 = glm::cross(b - a, d - a), f2 = glm::cross(d - a, e - a);
            n[r][c] += f1 + f2;
            n[r1][c] += f1;
            n[r1][c1] += f1 + f2;
            n[r][c1] += f2;
        }
    for (auto& row : n)
        for (auto& v : row) v = glm::length(v) > 1e-12f ? glm::normalize(v) : glm::vec3(0, 1, 0);
    return n;
}

// One smooth patch. Wrapped directions share their normals across the seam but duplicate the
// seam's vertices so texture coordinates can run 0..1.
inline void AddGrid(Mesh& m, const Grid& g, bool wrapRows = false, bool wrapCols = false,
                    const UvFn& uvFn = nullptr) {
    const size_t R = g.size(), C = g[0].size();
    const Grid n = GridNormals(g, wrapRows, wrapCols);
    const size_t RV = R + (wrapRows ? 1 : 0), CV = C + (wrapCols ? 1 : 0);
    const auto base = static_cast<uint32_t>(m.pos.size());
    for (size_t r = 0; r < RV; ++r)
        for (size_t c = 0; c < CV; ++c) {
            const glm::vec3& p = g[r % R][c % C];
            m.pos.push_back(p);
            m.nrm.push_back(n[r % R][c % C]);
            const float fr = static_cast<float>(r) / static_cast<float>(RV - 1);
            const float fc = static_cast<float>(c) / static_cast<float>(CV - 1);
            m.uv.push_back(uvFn ? uvFn(p, fr, fc) : glm::vec2(fc, fr));
        }
    auto at = [&](size_t r, size_t c) { return base + static_cast<uint32_t>(r * CV + c); };
    for (size_t r = 0; r + 1 < RV; ++r)
        for (size_t c = 0; c + 1 < CV; ++c) {
            const uint32_t a = at(r, c), b = at(r + 1, c), d = at(r + 1, c + 1), e = at(r, c + 1);
            for (auto [i, j, k] : {std::array{a, b, d}, std::array{a, d, e}}) {
                if (Degenerate(m.pos[i], m.pos[j], m.pos[k])) continue;
                m.idx.insert(m.idx.end(), {i, j, k});
            }
        }
}

// A flat convex polygon (counter-clockwise seen from its front) as a fan around its centroid.
inline void AddFan(Mesh& m, const std::vector<glm::vec3>& loop, const UvFn& uvFn = nullptr) {
    glm::vec3 c(0), nsum(0);
    for (const auto& p : loop) c += p;
    c /= static_cast<float>(loop.size());
    for (size_t i = 0; i < loop.size(); ++i)
        nsum += glm::cross(loop[i] - c, loop[(i + 1) % loop.size()] - c);
    const glm::vec3 n = glm::normalize(nsum);
    const auto base = static_cast<uint32_t>(m.pos.size());
    auto push = [&](const glm::vec3& p) {
        m.pos.push_back(p);
        m.nrm.push_back(n);
        m.uv.push_back(uvFn ? uvFn(p, 0, 0) : glm::vec2(0));
    };
    push(c);
    for (const auto& p : loop) push(p);
    const auto N = static_cast<uint32_t>(loop.size());
    for (uint32_t i = 0; i < N; ++i) {
        const uint32_t a = base + 1 + i, b = base + 1 + (i + 1) % N;
        if (Degenerate(c, m.pos[a], m.pos[b])) continue;
        m.idx.insert(m.idx.end(), {base, a, b});
    }
}

// Splits a sequence of columns into smooth runs at the crease indices (inclusive both ends).
inline std::vector<std::pair<size_t, size_t>> Runs(size_t count,
                                                   const std::vector<size_t>& creases) {
    std::vector<size_t> cuts{0};
    for (size_t c : creases)
        if (c > 0 && c + 1 < count) cuts.push_back(c);
    cuts.push_back(count - 1);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) runs.emplace_back(cuts[i], cuts[i + 1]);
    return runs;
}

inline Grid SubGrid(const Grid& g, size_t r0, size_t r1, size_t c0, size_t c1) {
    Grid s;
    for (size_t r = r0; r <= r1; ++r) s.emplace_back(g[r].begin() + c0, g[r].begin() + c1 + 1);
    return s;
}

// A profile (radius, axial) turned about the X axis; the profile runs so that its outside is
// on the left while walking it with the axis below (outward normals for a convex solid when the
// profile goes from -x to +x over the top). Creases split the profile into smooth bands.
inline Mesh Lathe(const std::vector<glm::vec2>& profile, const std::vector<size_t>& creases,
                  int segments, float phase = 0) {
    Mesh m;
    for (auto [a, b] : Runs(profile.size(), creases)) {
        Grid g;
        for (int s = 0; s < segments; ++s) {
            const float t = phase + 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            std::vector<glm::vec3> row;
            for (size_t i = a; i <= b; ++i)
                row.emplace_back(profile[i].y, profile[i].x * std::cos(t),
                                 profile[i].x * std::sin(t));
            g.push_back(row);
        }
        AddGrid(m, g, true, false);
    }
    return m;
}

// A closed cross-section (x sideways, y up in the section plane, counter-clockwise) swept along
// a path; `up` gives the section's y direction. Ends are closed with flat caps.
inline Mesh Sweep(const std::vector<glm::vec3>& rawPath, const std::vector<glm::vec2>& section,
                  const std::vector<size_t>& creases, glm::vec3 up,
                  const std::function<float(size_t)>& scale = nullptr, bool caps = true) {
    // Points a hair apart would give slivers of no definite facing.
    std::vector<glm::vec3> path;
    for (const auto& p : rawPath)
        if (path.empty() || glm::length(p - path.back()) > 0.002f) path.push_back(p);
    Mesh m;
    Grid rings;
    for (size_t i = 0; i < path.size(); ++i) {
        const glm::vec3 t =
            glm::normalize(path[std::min(i + 1, path.size() - 1)] - path[i > 0 ? i - 1 : 0]);
        const glm::vec3 side = glm::normalize(glm::cross(t, up));
        const glm::vec3 u = glm::cross(side, t);
        const float s = scale ? scale(i) : 1.0f;
        std::vector<glm::vec3> ring;
        for (const auto& q : section) ring.push_back(path[i] + s * (side * q.x + u * q.y));
        rings.push_back(ring);
    }
    for (auto& r : rings) r.push_back(r.front());
    std::vector<size_t> cr = creases;
    cr.push_back(section.size());
    for (auto [a, b] : Runs(section.size() + 1, cr))
        AddGrid(m, SubGrid(rings, 0, rings.size() - 1, a, b));
    if (caps) {
        std::vector<glm::vec3> first(rings.front().begin(), rings.front().end() - 1);
        std::vector<glm::vec3> last(rings.back().begin(), rings.back().end() - 1);
        std::reverse(last.begin(), last.end());
        AddFan(m, first);
        AddFan(m, last);
    }
    return m;
}

// A convex outline (counter-clockwise, in the XY plane) made into a plate of the given
// thickness along +Z, the front face at z = thickness with a bevel of `bevel` round its edge.
inline Mesh BevelPlate(const std::vector<glm::vec2>& outline, float thickness, float bevel) {
    Mesh m;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& p : outline) lo = glm::min(lo, p), hi = glm::max(hi, p);
    // Each corner moves inward along its bisector so the bevel keeps an even width.
    std::vector<glm::vec2> inset;
    for (size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 a = outline[(i + outline.size() - 1) % outline.size()], p = outline[i],
                        b = outline[(i + 1) % outline.size()];
        const glm::vec2 e1 = glm::normalize(p - a), e2 = glm::normalize(b - p);
        const glm::vec2 n1(e1.y, -e1.x), n2(e2.y, -e2.x);
        glm::vec2 n = n1 + n2;
        n = glm::length(n) > 1e-6f ? glm::normalize(n) : n1;
        const float k = std::max(0.3f, glm::dot(n, n1));
        inset.push_back(p - n * (bevel / k));
    }
    const UvFn faceUv = [&](const glm::vec3& p, float, float) {
        return glm::vec2((p.x - lo.x) / (hi.x - lo.x), 1 - (p.y - lo.y) / (hi.y - lo.y));
    };
    std::vector<glm::vec3> front, back;
    for (const auto& p : inset) front.emplace_back(p, thickness);
    for (auto it = outline.rbegin(); it != outline.rend(); ++it) back.emplace_back(*it, 0);
    AddFan(m, front, faceUv);
    AddFan(m, back, faceUv);
    // Bevel ring and side wall, each a hard-edged band.
    const float zb = std::max(0.0f, thickness - bevel);
    for (int band = 0; band < 2; ++band) {
        Grid g(2);
        for (size_t i = 0; i <= outline.size(); ++i) {
            const size_t k = i % outline.size();
            if (band == 0) {
                g[0].emplace_back(inset[k], thickness);
                g[1].emplace_back(outline[k], zb);
            } else {
                g[0].emplace_back(outline[k], zb);
                g[1].emplace_back(outline[k], 0);
            }
        }
        // Each edge its own flat face: emit one column pair at a time.
        for (size_t i = 0; i < outline.size(); ++i) AddGrid(m, SubGrid(g, 0, 1, i, i + 1));
    }
    return m;
}

// A rounded rectangle outline centred at the origin, counter-clockwise.
inline std::vector<glm::vec2> RoundedRect(float w, float h, float r, int steps = 3) {
    std::vector<glm::vec2> out;
    const glm::vec2 corners[4] = {{w / 2 - r, h / 2 - r},
                                  {-w / 2 + r, h / 2 - r},
                                  {-w / 2 + r, -h / 2 + r},
                                  {w / 2 - r, -h / 2 + r}};
    for (int q = 0; q < 4; ++q)
        for (int s = 0; s <= steps; ++s) {
            const float a =
                (static_cast<float>(q) + static_cast<float>(s) / static_cast<float>(steps)) * kPi /
                2;
            out.push_back(corners[q] + r * glm::vec2(std::cos(a), std::sin(a)));
        }
    return out;
}

}  // namespace cargen
