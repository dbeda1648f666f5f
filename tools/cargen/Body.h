// The car body as a loft: a side profile (front to rear) gives, at every station along the car,
// the height of the top, of the belt line and whether it is an open bed; each station's cross-
// section is the same list of points (sill bevel, flanks with a slight bulge, shoulder bevel,
// glasshouse leaning in toward the roof, rounded roof edge, crowned roof), so neighbouring
// stations join in quads. Wheel arches lift the lower edge over each wheel.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/cargen/Mesh.h"

namespace cargen {

struct ProfilePt {
    float z, top, belt;
    bool bed = false;     // open load bed: the top is the bed floor, below the belt (the rails)
    bool crease = false;  // hard edge across the car here
};

struct BodyShape {
    float halfWidth = 0.85f;  // flank half-width (the bulge comes on top)
    float bulge = 0.025f;
    float sill = 0.30f;    // height of the body's lower edge
    float tumble = 0.14f;  // the roof is this much narrower than the flanks on each side
    float ledge = 0.03f;   // shoulder width outside the glass
    float roofRound = 0.08f;
    float crown = 0.03f;
    float frontRound = 0.10f, rearRound = 0.08f;  // rounding of the nose and tail
    float taperFront = 0.07f, taperRear = 0.04f;  // plan-view narrowing at the ends
    float hips = 0;                               // extra half-width swelling over the rear wheels
    float wheelbase = 2.6f, wheelR = 0.33f, wheelW = 0.22f;
    std::vector<ProfilePt> profile;  // z descending: nose first
};

struct Station {
    float z, top, belt, inset = 0;
    bool bed = false, crease = false;
};

// Ring indices of the section, +X side (the car's left); the -X mirror of k is kRing - k.
constexpr int kBottom = 0, kWellIn = 1, kWellTop = 2, kSillIn = 3, kSillOut = 4, kFlank1 = 5,
              kFlank2 = 6, kShoulderLo = 7, kShoulderHi = 8, kGlassBase = 9, kGlassMid = 10,
              kRoofEdge0 = 11, kRoofEdge1 = 12, kRoofEdge2 = 13, kRoofMid = 14, kTop = 15,
              kRing = 30;

class Body {
  public:
    explicit Body(BodyShape shape) : s_(std::move(shape)) { BuildStations(); }

    const BodyShape& shape() const { return s_; }
    float front() const { return s_.profile.front().z; }
    float rear() const { return s_.profile.back().z; }
    float axleZ(int i) const { return i == 0 ? s_.wheelbase / 2 : -s_.wheelbase / 2; }
    float archR() const { return s_.wheelR + 0.05f; }
    const std::vector<Station>& stations() const { return st_; }

    float HalfWidthAt(float z, float inset = 0) const {
        const float f = std::max(0.0f, 1 - (front() - z) / 0.9f);
        const float r = std::max(0.0f, 1 - (z - rear()) / 0.9f);
        const float h = (z - axleZ(1)) / 0.8f;
        return s_.halfWidth - s_.taperFront * f * f - s_.taperRear * r * r +
               s_.hips * std::exp(-h * h) - inset;
    }

    float ArchTop(float z) const {
        float y = 0;
        for (int a = 0; a < 2; ++a) {
            const float dz = z - axleZ(a), R = archR();
            if (std::abs(dz) <= R) y = std::max(y, s_.wheelR + std::sqrt(R * R - dz * dz));
        }
        return y;
    }

    // The station at z, read from the profile's first sloping segment that spans it.
    Station At(float z) const {
        const auto& p = s_.profile;
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            if (p[i].z == p[i + 1].z || z > p[i].z || z < p[i + 1].z) continue;
            const float t = (p[i].z - z) / (p[i].z - p[i + 1].z);
            Station st;
            st.z = z;
            st.top = p[i].top + t * (p[i + 1].top - p[i].top);
            st.belt = p[i].belt + t * (p[i + 1].belt - p[i].belt);
            st.bed = p[i].bed && p[i + 1].bed;
            return st;
        }
        return {z, p.back().top, p.back().belt};
    }

    std::vector<glm::vec3> Ring(const Station& st) const {
        const float d = st.inset, z = st.z;
        const float W = HalfWidthAt(z, d), bulge = s_.bulge;
        const float top = st.top - d, belt = st.bed ? st.belt - d : std::min(st.belt, st.top - d);
        const float floor = s_.sill + d;
        const float yA = std::max(floor, ArchTop(z));
        const float wellIn = W - (s_.wheelW + 0.08f);
        const float b = 0.03f, c = 0.035f;
        const float lo = yA + b, hi = belt - c;
        const float f1 = std::clamp(floor + b + 0.35f * (hi - floor - b), lo + 0.004f, hi - 0.008f);
        const float f2 = std::clamp(floor + b + 0.72f * (hi - floor - b), f1 + 0.004f, hi - 0.004f);
        const float xs = W + bulge * 0.4f;
        const float xg0 = xs - c - s_.ledge;
        std::vector<glm::vec2> h(16);
        h[kBottom] = {0, floor};
        h[kWellIn] = {wellIn, floor};
        h[kWellTop] = {wellIn, yA};
        h[kSillIn] = {W - b, yA};
        h[kSillOut] = {W, lo};
        h[kFlank1] = {W + bulge * 0.8f, f1};
        h[kFlank2] = {W + bulge, f2};
        h[kShoulderLo] = {xs, hi};
        h[kShoulderHi] = {xs - c, belt};
        h[kGlassBase] = {xg0, belt};
        if (st.bed) {
            h[kGlassMid] = {xg0 - 0.003f, 0.5f * (belt + top)};
            h[kRoofEdge0] = {xg0 - 0.006f, top + 0.02f};
            h[kRoofEdge1] = {xg0 - 0.015f, top + 0.005f};
            h[kRoofEdge2] = {xg0 - 0.03f, top};
            h[kRoofMid] = {xg0 * 0.5f, top};
            h[kTop] = {0, top};
        } else {
            const float gh = top - belt;
            const float Wr = std::min(xg0, W - s_.tumble - d * 0.5f), rr = s_.roofRound;
            const float rv = std::min(rr, gh);
            h[kGlassMid] = {0.5f * (xg0 + Wr) + 0.01f * std::min(1.0f, gh / 0.3f),
                            belt + 0.5f * (gh - rv)};
            h[kRoofEdge0] = {Wr, top - rv};
            h[kRoofEdge1] = {Wr - rr * 0.29f, top - rv * 0.29f};
            h[kRoofEdge2] = {Wr - rr, top};
            h[kRoofMid] = {(Wr - rr) * 0.5f, top + s_.crown * 0.75f};
            h[kTop] = {0, top + s_.crown};
        }
        std::vector<glm::vec3> ring(kRing);
        for (int k = 0; k <= kTop; ++k) {
            ring[size_t(k)] = {h[size_t(k)].x, h[size_t(k)].y, z};
            if (k > 0 && k < kTop) ring[size_t(kRing - k)] = {-h[size_t(k)].x, h[size_t(k)].y, z};
        }
        return ring;
    }

    // A point on the section at a fractional ring index.
    glm::vec3 RingPoint(const std::vector<glm::vec3>& ring, float v) const {
        const float f = std::clamp(v, 0.0f, float(kRing));
        const int i = std::min(int(f), kRing - 1);
        const float t = f - float(i);
        return ring[size_t(i)] * (1 - t) + ring[size_t((i + 1) % kRing)] * t;
    }

    // The shell: smooth bands between the section's creases, split across at crease stations,
    // with flat caps at both ends.
    Mesh Shell() const {
        Mesh m;
        Grid rings;
        for (const auto& st : st_) {
            auto r = Ring(st);
            // Start the loop at the first crease so the wrap-around underside is one band.
            std::rotate(r.begin(), r.begin() + kWellIn, r.end());
            r.push_back(r.front());
            rings.push_back(r);
        }
        std::vector<size_t> cols;
        for (int k : {kWellIn, kWellTop, kSillIn, kSillOut, kShoulderLo, kShoulderHi, kGlassBase}) {
            cols.push_back(size_t(k - kWellIn));
            cols.push_back(size_t(kRing - k - kWellIn));
        }
        cols.push_back(kRing);
        std::vector<size_t> rows;
        for (size_t i = 0; i < st_.size(); ++i)
            if (st_[i].crease) rows.push_back(i);
        const float len = front() - rear();
        const UvFn uv = [&](const glm::vec3& p, float, float) {
            return glm::vec2((front() - p.z) / len, 1 - p.y / 2);
        };
        for (auto [r0, r1] : Runs(rings.size(), rows))
            for (auto [c0, c1] : Runs(kRing + 1, cols))
                AddGrid(m, SubGrid(rings, r0, r1, c0, c1), false, false, uv);
        auto cap = [&](const Station& st, bool isFront) {
            auto r = Ring(st);
            if (!isFront) std::reverse(r.begin(), r.end());
            AddFan(m, r, uv);
        };
        cap(st_.front(), true);
        cap(st_.back(), false);
        return m;
    }

    // A pane over part of the surface: z from za down to zb, ring index from va to vb, lifted
    // off the paint by `lift` along the surface normal.
    Mesh Pane(float za, float zb, float va, float vb, float lift = 0.006f) const {
        std::vector<float> zs{za};
        for (const auto& st : st_)
            if (st.z < za - 0.01f && st.z > zb + 0.01f &&
                (zs.empty() || std::abs(zs.back() - st.z) > 0.01f))
                zs.push_back(st.z);
        zs.push_back(zb);
        std::vector<float> vs{va};
        for (int k = int(std::ceil(va + 0.05f)); float(k) < vb - 0.05f; ++k) vs.push_back(float(k));
        vs.push_back(vb);
        Grid g;
        for (float z : zs) {
            const auto ring = Ring(At(z));
            std::vector<glm::vec3> row;
            for (float v : vs) row.push_back(RingPoint(ring, v));
            g.push_back(row);
        }
        const Grid n = GridNormals(g, false, false);
        for (size_t r = 0; r < g.size(); ++r)
            for (size_t c = 0; c < g[r].size(); ++c) g[r][c] += n[r][c] * lift;
        Mesh m;
        AddGrid(m, g);
        return m;
    }

    // The crowned centre line's height at z (for mount points on the bonnet or the boot).
    float SurfaceTop(float z) const { return Ring(At(z))[kTop].y; }

  private:
    void BuildStations() {
        const auto& p = s_.profile;
        std::vector<float> extra;
        for (int a = 0; a < 2; ++a) {
            for (int i = 0; i <= 10; ++i)
                extra.push_back(axleZ(a) + archR() * std::cos(kPi * float(i) / 10.0f));
            extra.push_back(axleZ(a) + archR() + 0.015f);
            extra.push_back(axleZ(a) - archR() - 0.015f);
        }
        const float rf = s_.frontRound, rr = s_.rearRound;
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            auto push = [&](Station st) {
                if (!st_.empty() && std::abs(st_.back().z - st.z) < 1e-4f &&
                    std::abs(st_.back().top - st.top) < 1e-4f && st_.back().bed == st.bed) {
                    st_.back().crease = st_.back().crease || st.crease;
                    return;
                }
                st_.push_back(st);
            };
            const ProfilePt &a = p[i], &b = p[i + 1];
            Station sa{a.z, a.top, a.belt, 0, a.bed, a.crease};
            if (a.z == b.z) {
                // A vertical step: a wall between two sections in one plane, hard at both edges.
                sa.crease = true;
                push(sa);
                push({b.z, b.top, b.belt, 0, b.bed, true});
                continue;
            }
            push(sa);
            std::vector<float> zs;
            for (float z : extra)
                if (z < a.z - 0.02f && z > b.z + 0.02f) zs.push_back(z);
            const int fill = int(std::ceil((a.z - b.z) / 0.4f));
            for (int k = 1; k < fill; ++k) zs.push_back(a.z - (a.z - b.z) * float(k) / float(fill));
            std::sort(zs.begin(), zs.end(), std::greater<float>());
            std::vector<float> kept;
            for (float z : zs)
                if (kept.empty() || kept.back() - z > 0.05f) kept.push_back(z);
            for (float z : kept) {
                Station st = At(z);
                if (a.bed && b.bed) st.bed = true;
                push(st);
            }
        }
        const ProfilePt& last = p.back();
        st_.push_back({last.z, last.top, last.belt, 0, last.bed, false});
        // Round the ends: replace the stations within the rounding radius by a quarter circle.
        auto round = [&](bool isFront) {
            const float r = isFront ? rf : rr, zEnd = isFront ? front() : rear(),
                        dir = isFront ? -1.f : 1.f;
            std::erase_if(st_,
                          [&](const Station& st) { return std::abs(st.z - zEnd) < r - 1e-4f; });
            std::vector<Station> add;
            for (int k = 0; k <= 4; ++k) {
                const float a = kPi / 2 * float(k) / 4;
                Station st = At(zEnd + dir * r * (1 - std::sin(a)));
                st.inset = r * (1 - std::cos(a));
                add.push_back(st);
            }
            if (isFront) {
                std::reverse(add.begin(), add.end());
                st_.insert(st_.begin(), add.begin(), add.end());
            } else {
                st_.insert(st_.end(), add.begin(), add.end());
            }
        };
        round(true);
        round(false);
    }

    BodyShape s_;
    std::vector<Station> st_;
};

}  // namespace cargen
