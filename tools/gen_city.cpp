// Generates the free-drive city: assets/prefabs/City/World.json (the world's objects, root "World")
// and the few textures it tiles (assets/textures/city_*.png). Run from the repository root, or
// give the assets folder as the first argument; format the prefab with scenefmt afterwards.
//
// The layout (ground at y = 0, x east, z north, the world the square [-500, 500]):
//   - roads 16 m wide on the centrelines x, z in {-400, -200, 0, 200, 400}, from -480 to 480,
//     flat at y = 0 and free of obstacles within 8 m of each centreline, junctions included;
//   - between them 6 x 6 blocks: a kerbed pavement (0.15 m, 4 m wide) round a lot at its level;
//   - four district groups by quadrant: Downtown (x > 0, z > 0), Houses (x < 0, z > 0),
//     Harbour (x > 0, z < 0), Park (x < 0, z < 0, the stunt plaza in the block at (-300, -300));
//   - the downtown plaza (300, 300) and the harbour yard (300, -300) paved and empty;
//   - Roads, Ground, the sea beyond the south edge; on the other three, a barrier of light
//     red-and-white boards along the edge (knocked aside, never a wall to stop on) and a grass
//     verge beyond it, out to 700 m, from which RoadRespawn brings the car back to the road;
//   - surfaces on the colliders: the roads asphalt (the Land under them), pavements and paved
//     lots pavement, green lots and the verge grass.
// Pieces several places share are the hand-written prefabs beside World.json (City/Tower, ...).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using J = nlohmann::ordered_json;

// ---- numbers and colours ------------------------------------------------------------------

double R(double v) {
    double r = std::round(v * 100.0) / 100.0;
    return r == 0 ? 0.0 : r;  // no "-0"
}
J V3(double x, double y, double z) {
    return J::array({R(x), R(y), R(z)});
}
J V2(double x, double y) {
    return J::array({R(x), R(y)});
}

struct Rgb {
    int r, g, b, a = 255;
};
std::string Hex(Rgb c) {
    char s[10];
    std::snprintf(s, sizeof s, "#%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return s;
}

// A small deterministic generator, so the output is the same on every standard library.
struct Rng {
    uint32_t s;
    uint32_t Next() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    double Uniform(double a, double b) { return a + (b - a) * (Next() % 1000000) / 1000000.0; }
    int Int(int a, int b) {
        return a + static_cast<int>(Next() % static_cast<uint32_t>(b - a + 1));
    }
};

// ---- objects ------------------------------------------------------------------------------

J Transform(std::array<double, 3> p, std::array<double, 3> r = {0, 0, 0},
            std::array<double, 3> s = {1, 1, 1}) {
    J t = J::object();
    if (p != std::array<double, 3>{0, 0, 0}) t["position"] = V3(p[0], p[1], p[2]);
    if (r != std::array<double, 3>{0, 0, 0}) t["rotation"] = V3(r[0], r[1], r[2]);
    if (s != std::array<double, 3>{1, 1, 1}) t["scale"] = V3(s[0], s[1], s[2]);
    return t;
}

J Object(const std::string& name, J transform = J::object()) {
    J o = J::object();
    o["name"] = name;
    if (!transform.empty()) o["transform"] = std::move(transform);
    return o;
}

void AddComponent(J& o, const std::string& type, J fields = J::object()) {
    if (!o.contains("components")) o["components"] = J::array();
    o["components"].push_back(J{{"type", type}, {"fields", std::move(fields)}});
}

void AddChild(J& o, J child) {
    if (!o.contains("children")) o["children"] = J::array();
    o["children"].push_back(std::move(child));
}

struct Look {
    std::string shape = "box";
    Rgb color{255, 255, 255};
    std::string texture;
    double tileU = 1, tileV = 1;
    Rgb emission{0, 0, 0, 0};
    bool unlit = false;
};

J Renderer(const Look& l) {
    J f = J::object();
    f["shape"] = l.shape;
    f["color"] = Hex(l.color);
    if (!l.texture.empty()) f["baseMap"] = "textures/" + l.texture;
    if (l.tileU != 1 || l.tileV != 1) f["textureTiling"] = V2(l.tileU, l.tileV);
    if (l.emission.a != 0) f["emission"] = Hex(l.emission);
    if (l.unlit) f["unlit"] = true;
    return f;
}

// A drawn shape; `solid` gives it the matching collider.
J Shape(const std::string& name, const Look& look, std::array<double, 3> pos,
        std::array<double, 3> size, double yaw = 0, bool solid = false) {
    J o = Object(name, Transform(pos, {0, yaw, 0}, size));
    AddComponent(o, "MeshRenderer", Renderer(look));
    if (solid) {
        if (look.shape == "box")
            AddComponent(o, "BoxCollider");
        else
            AddComponent(o, "ShapeCollider", J{{"shape", look.shape}});
    }
    return o;
}

J Prefab(const std::string& prefab, const std::string& name, std::array<double, 3> pos,
         double yaw = 0) {
    J o = J::object();
    o["prefab"] = "City/" + prefab;
    o["name"] = name;
    o["transform"] = Transform(pos, {0, yaw, 0});
    return o;
}

// The surface a car's tyres feel on the object's collider (see Collider::grip).
struct Surface {
    double grip, rolling;
};
constexpr Surface kPavementSurface{0.95, 0.018};
constexpr Surface kGrass{0.7, 0.08};

J Surfaced(J o, Surface s) {
    for (J& c : o["components"])
        if (c["type"] == "BoxCollider" || c["type"] == "ShapeCollider") {
            c["fields"]["grip"] = s.grip;
            c["fields"]["rollingResistance"] = s.rolling;
        }
    return o;
}

// ---- the grid -----------------------------------------------------------------------------

constexpr double kHalf = 500;      // the world's half size
constexpr double kRoadHalf = 8;    // half a road's width
constexpr double kRoadEnd = 480;   // roads run from -480 to 480
constexpr double kPavement = 4;    // the pavement ring of a block
constexpr double kSlab = 0.15;     // the kerb's height
constexpr double kLotTop = kSlab;  // the lot is level with the pavement
constexpr double kRoadY = 0.03;    // road markings sit just above the ground
const double kLines[] = {-400, -200, 0, 200, 400};

struct Block {
    double x0, x1, z0, z1;
    double cx() const { return (x0 + x1) / 2; }
    double cz() const { return (z0 + z1) / 2; }
    double w() const { return x1 - x0; }
    double d() const { return z1 - z0; }
    bool inner() const { return w() > 150 && d() > 150; }
};

std::vector<std::pair<double, double>> Intervals() {
    std::vector<std::pair<double, double>> v;
    double from = -kHalf;
    for (double l : kLines) {
        v.push_back({from, l - kRoadHalf});
        from = l + kRoadHalf;
    }
    v.push_back({from, kHalf});
    return v;
}

const Look kPavementLook{"box", {150, 150, 146}};
const Look kAsphalt{"plane", {58, 60, 64}};

// The slab and the lot of a block; returns the lot's edges.
// The block's ground goes with the world's ground, shown always, so a hidden district leaves
// its streets and lots, not a hole; the district keeps only what stands on them.
J BlockBase(J& blocks, const std::string& name, const Block& b, const Look& lot, Surface surface) {
    J o = Object(name);
    // The kerbed pavement as a ring round the lot, so no pixel is drawn twice.
    const double p = kPavement, y = kSlab / 2;
    auto pavement = [&](const char* n, std::array<double, 3> at, std::array<double, 3> size) {
        AddChild(o, Surfaced(Shape(n, kPavementLook, at, size, 0, true), kPavementSurface));
    };
    pavement("PavementN", {b.cx(), y, b.z1 - p / 2}, {b.w(), kSlab, p});
    pavement("PavementS", {b.cx(), y, b.z0 + p / 2}, {b.w(), kSlab, p});
    pavement("PavementE", {b.x1 - p / 2, y, b.cz()}, {p, kSlab, b.d() - 2 * p});
    pavement("PavementW", {b.x0 + p / 2, y, b.cz()}, {p, kSlab, b.d() - 2 * p});
    AddChild(o, Surfaced(Shape("Lot", lot, {b.cx(), kLotTop, b.cz()},
                               {b.w() - 2 * p, 1, b.d() - 2 * p}, 0, true),
                         surface));
    AddChild(blocks, std::move(o));
    return Object(name);
}

// Street lamps on the pavement, facing the roads on the sides that have one.
void AddLamps(J& into, const Block& b, int& n) {
    const double inset = 1.6;
    auto along = [&](double a0, double a1, auto place) {
        const double len = a1 - a0;
        const int count = std::max(1, static_cast<int>(len / 46));
        for (int i = 0; i < count; ++i) place(a0 + len * (i + 0.5) / count);
    };
    auto hasRoad = [](double edge) { return std::abs(edge) < kHalf - 1; };
    // Lamp prefabs point their arm along local +z; yaw turns it toward the road.
    if (hasRoad(b.z1))
        along(b.x0, b.x1, [&](double x) {
            AddChild(into,
                     Prefab("LampPost", "Lamp" + std::to_string(n++), {x, kSlab, b.z1 - inset}, 0));
        });
    if (hasRoad(b.z0))
        along(b.x0, b.x1, [&](double x) {
            AddChild(into, Prefab("LampPost", "Lamp" + std::to_string(n++),
                                  {x, kSlab, b.z0 + inset}, 180));
        });
    if (hasRoad(b.x1))
        along(b.z0, b.z1, [&](double z) {
            AddChild(into, Prefab("LampPost", "Lamp" + std::to_string(n++),
                                  {b.x1 - inset, kSlab, z}, 90));
        });
    if (hasRoad(b.x0))
        along(b.z0, b.z1, [&](double z) {
            AddChild(into, Prefab("LampPost", "Lamp" + std::to_string(n++),
                                  {b.x0 + inset, kSlab, z}, -90));
        });
}

// ---- roads --------------------------------------------------------------------------------

J Roads(std::vector<J>& roadList) {
    J roads = Object("Roads");
    Look dash{"plane", {255, 255, 255}, "city_dash.png"};
    const Look edge{"plane", {226, 224, 214}};
    Look junction = kAsphalt;
    Look zebra{"plane", {255, 255, 255}, "city_crossing.png"};
    int seg = 0;
    for (double l : kLines) {
        roadList.push_back(J::array({R(l), -kRoadEnd, R(l), kRoadEnd}));
        roadList.push_back(J::array({-kRoadEnd, R(l), kRoadEnd, R(l)}));
    }
    // Segments between junctions, both ways.
    std::vector<std::pair<double, double>> spans;
    double from = -kRoadEnd;
    for (double l : kLines) {
        spans.push_back({from, l - kRoadHalf});
        from = l + kRoadHalf;
    }
    spans.push_back({from, kRoadEnd});
    // Untextured asphalt, with thin marking strips on it: the dashed centre line (its texture
    // repeats every 12 m) and the edge lines. Strips cost few pixels where a marked texture over
    // the whole road would cost a texture read at every one.
    auto segment = [&](const std::string& name, std::array<double, 3> at, double len, double yaw) {
        J o = Shape(name, kAsphalt, at, {2 * kRoadHalf, 1, len}, yaw);
        dash.tileV = std::max(1.0, std::round(len / 12));
        const double w = 2 * kRoadHalf;
        AddChild(o, Shape("Centre", dash, {0, 0.02, 0}, {0.3 / w, 1, 1}));
        AddChild(o, Shape("EdgeL", edge, {-7.2 / w, 0.02, 0}, {0.2 / w, 1, 1}));
        AddChild(o, Shape("EdgeR", edge, {7.2 / w, 0.02, 0}, {0.2 / w, 1, 1}));
        AddChild(roads, std::move(o));
    };
    for (double l : kLines) {
        for (auto [a, b] : spans) {
            const double len = b - a, mid = (a + b) / 2;
            segment("NS" + std::to_string(seg), {l, kRoadY, mid}, len, 0);
            segment("EW" + std::to_string(seg), {mid, kRoadY, l}, len, 90);
            ++seg;
        }
        // Past the roads' ends, up to the world's edge, plain asphalt between the blocks.
        for (double end : {-1.0, 1.0}) {
            const double at = end * (kRoadEnd + kHalf) / 2, len = kHalf - kRoadEnd;
            AddChild(roads, Shape("EndNS" + std::to_string(seg), kAsphalt, {l, kRoadY, at},
                                  {2 * kRoadHalf, 1, len}));
            AddChild(roads, Shape("EndEW" + std::to_string(seg), kAsphalt, {at, kRoadY, l},
                                  {2 * kRoadHalf, 1, len}, 90));
            ++seg;
        }
    }
    int j = 0;
    for (double x : kLines)
        for (double z : kLines) {
            AddChild(roads, Shape("Junction" + std::to_string(j), junction, {x, kRoadY, z},
                                  {2 * kRoadHalf, 1, 2 * kRoadHalf}));
            // Crossings on the four approaches, just outside the junction.
            const double off = kRoadHalf + 2.5;
            AddChild(roads, Shape("CrossN" + std::to_string(j), zebra, {x, 0.06, z + off},
                                  {2 * kRoadHalf, 1, 4}));
            AddChild(roads, Shape("CrossS" + std::to_string(j), zebra, {x, 0.06, z - off},
                                  {2 * kRoadHalf, 1, 4}));
            AddChild(roads, Shape("CrossE" + std::to_string(j), zebra, {x + off, 0.06, z},
                                  {2 * kRoadHalf, 1, 4}, 90));
            AddChild(roads, Shape("CrossW" + std::to_string(j), zebra, {x - off, 0.06, z},
                                  {2 * kRoadHalf, 1, 4}, 90));
            ++j;
        }
    return roads;
}

// ---- districts ----------------------------------------------------------------------------

bool Reserved(const Block& b) {
    return std::abs(b.cx() - 300) < 1 && std::abs(std::abs(b.cz()) - 300) < 1;
}

void Downtown(J& group, const Block& b, Rng& rng, int& n, int& boards) {
    const Rgb tints[] = {{150, 190, 230}, {120, 200, 200}, {200, 200, 215},
                         {230, 200, 150}, {170, 170, 235}, {140, 220, 170}};
    // Towers on a grid of plots over the lot.
    const double lotW = b.w() - 2 * kPavement, lotD = b.d() - 2 * kPavement;
    const int nx = std::max(1, static_cast<int>(lotW / 58)),
              nz = std::max(1, static_cast<int>(lotD / 58));
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            const double px = b.x0 + kPavement + lotW * (i + 0.5) / nx;
            const double pz = b.z0 + kPavement + lotD * (k + 0.5) / nz;
            const double w = std::min(lotW / nx - 12, rng.Uniform(28, 44));
            const double d = std::min(lotD / nz - 12, rng.Uniform(28, 44));
            const bool inner = b.inner();
            const double h = inner ? rng.Uniform(36, 150) : rng.Uniform(22, 60);
            const Rgb tint = tints[rng.Int(0, 5)];
            J t = Prefab("Tower", "Tower" + std::to_string(n++), {px, kLotTop + h / 2, pz});
            t["transform"]["scale"] = V3(w, h, d);
            t["fields"] = J{{"MeshRenderer",
                             {{"color", Hex(tint)},
                              {"textureTiling", V2(std::round(w / 8), std::round(h / 7))}}}};
            AddChild(group, std::move(t));
            // A scrolling billboard on the street side of some towers, over the pavement.
            if (boards < 10 && rng.Int(0, 2) == 0) {
                const bool north = pz > b.cz();
                const double face = north ? pz + d / 2 + 0.4 : pz - d / 2 - 0.4;
                AddChild(group,
                         Prefab("Billboard", "Billboard" + std::to_string(boards++),
                                {px, kLotTop + std::min(h - 6, 14.0), face}, north ? 0 : 180));
            }
        }
    // Planters with trees along the pavement.
    for (int i = 0; i < 4; ++i) {
        const double x = b.x0 + kPavement + 10 + (lotW - 20) * i / 3;
        AddChild(group, Prefab("Tree", "Tree" + std::to_string(n++), {x, kLotTop, b.z0 + 7}));
    }
}

J HouseAt(const std::string& name, std::array<double, 3> p, double yaw, Rng& rng) {
    const Rgb walls[] = {{236, 226, 200}, {210, 170, 140}, {190, 205, 215},
                         {240, 240, 232}, {220, 190, 160}, {200, 215, 185}};
    const double w = rng.Uniform(10, 14), h = rng.Uniform(5, 7.5), d = rng.Uniform(8, 11);
    J o = Prefab(rng.Int(0, 1) ? "House" : "HouseRed", name, {p[0], p[1] + h / 2, p[2]}, yaw);
    o["transform"]["scale"] = V3(w, h, d);
    o["fields"] =
        J{{"MeshRenderer",
           {{"color", Hex(walls[rng.Int(0, 5)])}, {"textureTiling", V2(std::round(w / 5), 1)}}}};
    return o;
}

void Houses(J& group, const Block& b, Rng& rng, int& n) {
    const double lx0 = b.x0 + kPavement, lx1 = b.x1 - kPavement;
    const double lz0 = b.z0 + kPavement, lz1 = b.z1 - kPavement;
    const Look hedge{"box", {70, 120, 60}};
    auto row = [&](double a0, double a1, auto place) {
        const int count = std::max(1, static_cast<int>((a1 - a0) / 30));
        for (int i = 0; i < count; ++i) place(a0 + (a1 - a0) * (i + 0.5) / count, i);
    };
    // Houses face the roads around the block, a front garden between; a tree behind each.
    auto front = [&](bool alongX, double edge, double inward, double yaw, double margin) {
        row(alongX ? lx0 + margin : lz0 + margin, alongX ? lx1 - margin : lz1 - margin,
            [&](double a, int i) {
                const double c = edge + inward * 16;
                std::array<double, 3> at = alongX ? std::array<double, 3>{a, kLotTop, c}
                                                  : std::array<double, 3>{c, kLotTop, a};
                AddChild(group, HouseAt("House" + std::to_string(n++), at, yaw, rng));
                const double hedgeC = edge + inward * 1.2;
                AddChild(group, alongX ? Shape("Hedge" + std::to_string(n++), hedge,
                                               {a, kLotTop + 0.5, hedgeC}, {18, 1, 0.8}, 0, true)
                                       : Shape("Hedge" + std::to_string(n++), hedge,
                                               {hedgeC, kLotTop + 0.5, a}, {0.8, 1, 18}, 0, true));
                if (i % 2 == 0) {
                    const double back = edge + inward * 30;
                    AddChild(group, Prefab("Tree", "Tree" + std::to_string(n++),
                                           alongX ? std::array<double, 3>{a + 6, kLotTop, back}
                                                  : std::array<double, 3>{back, kLotTop, a + 6}));
                }
            });
    };
    auto hasRoad = [](double edge) { return std::abs(edge) < kHalf - 1; };
    if (hasRoad(b.z1)) front(true, lz1, -1, 0, 12);
    if (hasRoad(b.z0)) front(true, lz0, 1, 180, 12);
    if (b.inner()) {
        if (hasRoad(b.x1)) front(false, lx1, -1, 90, 36);
        if (hasRoad(b.x0)) front(false, lx0, 1, -90, 36);
        // A green in the middle of the block.
        AddChild(group, Shape("Green" + std::to_string(n++), {"plane", {96, 150, 80}},
                              {b.cx(), kLotTop + 0.02, b.cz()}, {90, 1, 90}));
        for (int i = 0; i < 5; ++i)
            AddChild(group, Prefab("Tree", "Tree" + std::to_string(n++),
                                   {b.cx() + rng.Uniform(-38, 38), kLotTop + 0.02,
                                    b.cz() + rng.Uniform(-38, 38)}));
    }
}

void Warehouse(J& group, double x, double z, double yaw, int& n) {
    AddChild(group, Prefab("Warehouse", "Warehouse" + std::to_string(n++), {x, kLotTop, z}, yaw));
}

void ContainerStack(J& group, double x, double z, double yaw, Rng& rng, int& n, int maxTiers) {
    const Rgb colours[] = {{190, 60, 40},  {40, 100, 170},  {60, 140, 80},
                           {220, 160, 40}, {120, 120, 130}, {170, 80, 140}};
    const int rows = rng.Int(2, 4);
    for (int r = 0; r < rows; ++r) {
        const int tiers = rng.Int(1, maxTiers);
        for (int t = 0; t < tiers; ++t) {
            const double off = (r - (rows - 1) / 2.0) * 2.7;
            const double rad = yaw * 3.14159265358979 / 180;
            J c = Prefab(
                "Container", "Container" + std::to_string(n++),
                {x + off * std::cos(rad), kLotTop + 1.3 + 2.6 * t, z - off * std::sin(rad)}, yaw);
            c["fields"] = J{{"MeshRenderer", {{"color", Hex(colours[rng.Int(0, 5)])}}}};
            AddChild(group, std::move(c));
        }
    }
}

void Harbour(J& group, const Block& b, Rng& rng, int& n) {
    const bool quay = b.z0 <= -kHalf + 1;  // the strip on the sea
    if (quay) {
        // Cranes over the quay edge, stacks behind them, bollards along the edge; the terminal's
        // lift and deck take the east end of the block below the yard.
        const double end = std::abs(b.cx() - 300) < 1 ? 322 : b.x1;
        for (double x = b.x0 + 30; x < end - 20; x += 60)
            AddChild(group, Prefab("Crane", "Crane" + std::to_string(n++), {x, kLotTop, -480}));
        for (double x = b.x0 + 20; x < end - 10; x += 36)
            ContainerStack(group, x, -446, 0, rng, n, 3);
        for (double x = b.x0 + 3; x < b.x1; x += 12)
            AddChild(group, Shape("Bollard" + std::to_string(n++), {"cylinder", {40, 40, 44}},
                                  {x, kLotTop + 0.4, -498.8}, {0.5, 0.8, 0.5}, 0, true));
        return;
    }
    if (b.inner()) {
        // Two rows of warehouses with a lane between; containers at the ends.
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k)
                Warehouse(group, b.cx() - 42 + 84 * i, b.cz() - 45 + 90 * k, k ? 0 : 180, n);
        ContainerStack(group, b.cx(), b.cz() + 70, 90, rng, n, 3);
        ContainerStack(group, b.cx(), b.cz() - 70, 90, rng, n, 2);
        // A tank farm corner.
        for (int i = 0; i < 2; ++i)
            AddChild(group,
                     Shape("Tank" + std::to_string(n++), {"cylinder", {210, 210, 200}},
                           {b.cx() - 78 + 12 * i, kLotTop + 6, b.cz()}, {10, 12, 10}, 0, true));
    } else {
        for (double z = b.z0 + 30; z < b.z1 - 20; z += 45)
            ContainerStack(group, b.cx(), z, 90, rng, n, 3);
    }
}

// The lift up to the raised container deck on the quay, and the ramp back down.
void Terminal(J& group) {
    const double deckX0 = 345, deckX1 = 386, deckZ0 = -496, deckZ1 = -450, top = 6.15;
    const Look deck{"box", {120, 118, 110}};
    AddChild(group, Shape("TerminalDeck", deck,
                          {(deckX0 + deckX1) / 2, (top + kSlab) / 2, (deckZ0 + deckZ1) / 2},
                          {deckX1 - deckX0, top - kSlab, deckZ1 - deckZ0}, 0, true));
    AddChild(group, Shape("TerminalRamp", {"ramp", {128, 124, 116}},
                          {368, (top + kSlab) / 2, deckZ1 + 15}, {12, top - kSlab, 30}, 180, true));
    // Stacks on the deck, clear of the ramp's landing.
    const Rgb c[] = {{40, 100, 170}, {190, 60, 40}, {220, 160, 40}};
    for (int i = 0; i < 3; ++i) {
        J o = Prefab("Container", "DeckContainer" + std::to_string(i),
                     {380, top + 1.3, -490 + 8.0 * i}, 90);
        o["fields"] = J{{"MeshRenderer", {{"color", Hex(c[i])}}}};
        AddChild(group, std::move(o));
    }
    // The lift: a kinematic platform shuttling between the quay and the deck's height; its
    // trigger lets it carry the car.
    const double liftX = 338, liftZ = -473;
    J lift = Object("Lift", Transform({liftX, -0.3, liftZ}));
    AddComponent(lift, "Rigidbody", J{{"mass", 1}, {"useGravity", false}, {"isKinematic", true}});
    AddComponent(lift, "BoxCollider", J{{"size", V3(12, 1, 12)}});
    AddComponent(lift, "MovingPart",
                 J{{"pointA", V3(liftX, -0.3, liftZ)},
                   {"pointB", V3(liftX, top - 0.5, liftZ)},
                   {"MovingTime", 6},
                   {"WaitingTime", 4}});
    AddChild(lift, Shape("Platform", {"box", {230, 180, 40}}, {0, 0, 0}, {12, 1, 12}));
    J carrier = Object("Carrier", Transform({0, 1.6, 0}));
    AddComponent(carrier, "BoxCollider", J{{"isTrigger", true}, {"size", V3(11, 2.2, 11)}});
    AddComponent(carrier, "MovePlayer", J{{"SetCarParent", "^/Harbour/Lift"}});
    AddChild(lift, std::move(carrier));
    AddChild(group, std::move(lift));
    // The shaft's frame at the corners.
    const Look steel{"box", {230, 180, 40}};
    int k = 0;
    for (double dx : {-6.6, 6.6})
        AddChild(group, Shape("LiftPost" + std::to_string(k++), steel, {liftX + dx, 5, liftZ - 6.6},
                              {0.6, 10, 0.6}, 0, true));
    AddChild(group, Shape("LiftBeam", steel, {liftX, 10.2, liftZ - 6.6}, {13.8, 0.6, 0.6}));
}

void Park(J& group, const Block& b, Rng& rng, int& n, bool pond) {
    const Look path{"plane", {196, 176, 136}};
    const Look water{"cylinder", {60, 120, 170}};
    const double lw = b.w() - 2 * kPavement, ld = b.d() - 2 * kPavement;
    if (b.inner()) {
        AddChild(group, Shape("PathX" + std::to_string(n++), path, {b.cx(), kLotTop + 0.02, b.cz()},
                              {lw, 1, 5}));
        AddChild(group, Shape("PathZ" + std::to_string(n++), path, {b.cx(), kLotTop + 0.02, b.cz()},
                              {5, 1, ld}));
        if (pond) {
            AddChild(group, Shape("Pond", water, {b.cx() + 45, kLotTop + 0.01, b.cz() + 45},
                                  {50, 0.04, 36}));
            AddChild(group, Prefab("Coin", "Coin" + std::to_string(n++),
                                   {b.cx() + 45, kLotTop + 3, b.cz() + 45}));
        }
    }
    if (b.inner()) {
        AddChild(group, Shape("Fountain" + std::to_string(n++), {"cylinder", {190, 186, 176}},
                              {b.cx(), kLotTop + 0.4, b.cz()}, {12, 0.8, 12}, 0, true));
        AddChild(group, Shape("FountainPool" + std::to_string(n++), {"cylinder", {70, 140, 190}},
                              {b.cx(), kLotTop + 0.82, b.cz()}, {10.6, 0.04, 10.6}));
        AddChild(group, Shape("FountainColumn" + std::to_string(n++), {"cylinder", {200, 196, 186}},
                              {b.cx(), kLotTop + 2, b.cz()}, {1, 3, 1}));
        const Rgb flowers[] = {{220, 70, 90}, {240, 190, 60}, {170, 90, 200}, {250, 250, 240}};
        for (int q = 0; q < 4; ++q)
            AddChild(group, Shape("Flowers" + std::to_string(n++), {"box", flowers[q]},
                                  {b.cx() + (q % 2 ? 14 : -14), kLotTop + 0.25,
                                   b.cz() + (q / 2 ? 14 : -14)},
                                  {10, 0.5, 10}));
    }
    // Trees scattered, kept off the paths, the fountain and the pond.
    const int count = static_cast<int>(lw * ld / 380);
    for (int i = 0; i < count; ++i) {
        const double x = b.cx() + rng.Uniform(-lw / 2 + 4, lw / 2 - 4);
        const double z = b.cz() + rng.Uniform(-ld / 2 + 4, ld / 2 - 4);
        if (b.inner() && (std::abs(x - b.cx()) < 6 || std::abs(z - b.cz()) < 6)) continue;
        if (b.inner() && std::abs(x - b.cx()) < 22 && std::abs(z - b.cz()) < 22) continue;
        if (pond && std::abs(x - b.cx() - 45) < 30 && std::abs(z - b.cz() - 45) < 22) continue;
        J t = Prefab(rng.Int(0, 2) ? "Tree" : "Pine", "Tree" + std::to_string(n++), {x, kLotTop, z},
                     rng.Uniform(0, 360));
        AddChild(group, std::move(t));
    }
}

// The stunt plaza: a jump over a gap, a table-top, a row of kickers, a quarter pipe, a spine and
// a slalom of cones to knock over; coins over the gap.
void StuntPlaza(J& group, const Block& b) {
    const double cx = b.cx(), cz = b.cz(), y = kLotTop;
    const Look ramp{"ramp", {220, 90, 40}};
    const Look ramp2{"ramp", {240, 200, 60}};
    const Look concrete{"box", {170, 168, 160}};
    J plaza = Object("StuntPlaza");
    // The big jump heading north: up 4 m, over a 30 m gap, down the far side.
    AddChild(plaza, Shape("JumpTakeoff", ramp, {cx + 40, y + 2, cz - 61}, {12, 4, 18}, 0, true));
    AddChild(plaza,
             Shape("JumpGap", {"plane", {40, 60, 80}}, {cx + 40, y + 0.02, cz - 37}, {12, 1, 30}));
    AddChild(plaza, Shape("JumpLanding", ramp, {cx + 40, y + 2, cz - 10}, {12, 4, 24}, 180, true));
    for (int i = 0; i < 3; ++i)
        AddChild(plaza, Prefab("Coin", "JumpCoin" + std::to_string(i),
                               {cx + 40, y + 7 + (i == 1 ? 1 : 0), cz - 45 + 8.0 * i}));
    // A table-top: up, along the top, down.
    AddChild(plaza, Shape("TableUp", ramp2, {cx - 40, y + 1.5, cz - 53}, {10, 3, 14}, 0, true));
    AddChild(plaza, Shape("TableTop", concrete, {cx - 40, y + 1.5, cz - 36}, {10, 3, 20}, 0, true));
    AddChild(plaza, Shape("TableDown", ramp2, {cx - 40, y + 1.5, cz - 19}, {10, 3, 14}, 180, true));
    // Kickers in a row across the plaza, heading north.
    for (int i = 0; i < 6; ++i)
        AddChild(plaza, Shape("Kicker" + std::to_string(i), i % 2 ? ramp : ramp2,
                              {cx - 70 + 16.0 * i, y + 0.5 + 0.25 * (i % 3), cz + 28},
                              {7, 1 + 0.5 * (i % 3), 5 + 1.0 * (i % 3)}, 0, true));
    // A quarter pipe on the north side, facing south: planks round an 8 m radius.
    const double radius = 8, baseZ = cz + 64;
    const int planks = 8;
    constexpr double kDeg = 3.14159265358979 / 180;
    for (int i = 0; i < planks; ++i) {
        const double a0 = 90.0 * i / planks, a1 = 90.0 * (i + 1) / planks;
        const double am = (a0 + a1) / 2 * kDeg;
        const double chord = 2 * radius * std::sin((a1 - a0) / 2 * kDeg);
        const double pz = baseZ + radius * std::sin(am), py = y + radius - radius * std::cos(am);
        J p = Object("QuarterPipe" + std::to_string(i),
                     Transform({cx - 20, py, pz}, {-(a0 + a1) / 2, 0, 0}, {40, 0.4, chord + 0.1}));
        AddComponent(p, "MeshRenderer", Renderer({"box", {200, 200, 196}}));
        AddComponent(p, "BoxCollider");
        AddChild(plaza, std::move(p));
    }
    AddChild(plaza, Shape("QuarterPipeDeck", concrete,
                          {cx - 20, y + radius / 2, baseZ + radius + 2}, {40, radius, 4}, 0, true));
    // A spine: two ramps back to back.
    AddChild(plaza, Shape("SpineA", ramp2, {cx + 70, y + 1.25, cz - 26}, {10, 2.5, 9}, 0, true));
    AddChild(plaza, Shape("SpineB", ramp2, {cx + 70, y + 1.25, cz - 17}, {10, 2.5, 9}, 180, true));
    // Cones to weave through or knock over.
    for (int i = 0; i < 8; ++i) {
        J cone = Shape("Cone" + std::to_string(i), {"cylinder", {255, 120, 20}},
                       {cx + 70 + (i % 2 ? 2.5 : -2.5), y + 0.4, cz + 4 + 7.0 * i}, {0.5, 0.8, 0.5},
                       0, true);
        AddComponent(cone, "Rigidbody", J{{"mass", 4}});
        AddChild(plaza, std::move(cone));
    }
    AddChild(group, std::move(plaza));
}

// ---- the edge ------------------------------------------------------------------------------

constexpr double kVerge = 200;       // m of grass beyond the edge, before the drop
constexpr double kBoardLength = 10;  // City/EdgeBoard's

// The city's edge on the three sides away from the sea: a line of red-and-white striped boards,
// light enough that a car at full speed knocks them aside and drives on onto the grass verge
// beyond (RoadRespawn brings it back to the road a few seconds later), and the verge itself.
J Edge() {
    J edge = Object("Edge");
    const double outer = kHalf + kVerge, line = kHalf - 1;
    const Look verge{"plane", {92, 140, 70}};
    auto grass = [&](const char* name, std::array<double, 3> at, std::array<double, 3> size) {
        AddChild(edge, Surfaced(Shape(name, verge, at, size, 0, true), kGrass));
    };
    grass("VergeNorth", {0, 0, (kHalf + outer) / 2}, {2 * outer, 1, kVerge});
    grass("VergeEast", {(kHalf + outer) / 2, 0, 0}, {kVerge, 1, 2 * kHalf});
    grass("VergeWest", {-(kHalf + outer) / 2, 0, 0}, {kVerge, 1, 2 * kHalf});
    J barrier = Object("Barrier");
    int n = 0;
    auto place = [&](double x, double z, double yaw) {
        AddChild(barrier, Prefab("EdgeBoard", "Board" + std::to_string(n++), {x, 0.45, z}, yaw));
    };
    const int count = static_cast<int>(2 * kHalf / kBoardLength);
    for (int i = 0; i < count; ++i) {
        const double a = -kHalf + kBoardLength * (i + 0.5);
        place(a, line, 0);
        if (std::abs(a) < kHalf - kBoardLength) {  // the corners have the north row's boards
            place(line, a, 90);
            place(-line, a, 90);
        }
    }
    AddChild(edge, std::move(barrier));
    return edge;
}

// ---- the world ----------------------------------------------------------------------------

J World() {
    J world = J::object();
    world["comment"] =
        "The free-drive city, written by tools/gen_city.cpp (then scenefmt); edit the generator, "
        "not this file.";
    world["name"] = "World";
    std::vector<J> roadList;
    J roads = Roads(roadList);

    J ground = Object("Ground");
    // The ground is felt, not seen: roads and blocks cover all of it, and drawing it under them
    // would only cost pixels.
    J land = Object("Land", Transform({0, 0, 0}, {0, 0, 0}, {2 * kHalf, 1, 2 * kHalf}));
    AddComponent(land, "ShapeCollider", J{{"shape", "plane"}});
    AddChild(ground, std::move(land));
    AddChild(ground,
             Shape("Sea", {"plane", {46, 98, 140}}, {0, -1.6, -kHalf - 700}, {3000, 1, 1400}));
    AddChild(ground, Shape("QuayWall", {"box", {110, 106, 98}}, {0, -1.5, -kHalf - 0.5},
                           {2 * kHalf, 3.3, 1}));
    AddChild(ground, Edge());

    J blocks = Object("Blocks");
    J downtown = Object("Downtown"), houses = Object("Houses"), harbour = Object("Harbour"),
      park = Object("Park");
    Rng rng{20261223};
    int nDown = 0, nHouse = 0, nHarb = 0, nPark = 0, boards = 0;
    int lampsDown = 0, lampsHouse = 0, lampsHarb = 0, lampsPark = 0;
    const Look lotDown{"plane", {176, 172, 164}};
    const Look lotHouse{"plane", {110, 150, 88}};
    const Look lotHarb{"plane", {128, 126, 120}};
    const Look lotPark{"plane", {100, 156, 82}};
    const Look lotPaved{"plane", {186, 182, 172}};
    auto iv = Intervals();
    for (auto [x0, x1] : iv)
        for (auto [z0, z1] : iv) {
            Block b{x0, x1, z0, z1};
            const std::string id = std::to_string(static_cast<int>(b.cx())) + "_" +
                                   std::to_string(static_cast<int>(b.cz()));
            const bool east = b.cx() > 0, north = b.cz() > 0;
            if (east && north) {
                J blk = BlockBase(blocks, "Block_" + id, b, Reserved(b) ? lotPaved : lotDown,
                                  kPavementSurface);
                AddLamps(blk, b, lampsDown);
                if (!Reserved(b)) Downtown(blk, b, rng, nDown, boards);
                AddChild(downtown, std::move(blk));
            } else if (!east && north) {
                J blk = BlockBase(blocks, "Block_" + id, b, lotHouse, kGrass);
                AddLamps(blk, b, lampsHouse);
                Houses(blk, b, rng, nHouse);
                AddChild(houses, std::move(blk));
            } else if (east && !north) {
                J blk = BlockBase(blocks, "Block_" + id, b, Reserved(b) ? lotPaved : lotHarb,
                                  kPavementSurface);
                AddLamps(blk, b, lampsHarb);
                if (!Reserved(b)) Harbour(blk, b, rng, nHarb);
                if (b.z0 <= -kHalf + 1 && std::abs(b.cx() - 300) < 1) Terminal(harbour);
                AddChild(harbour, std::move(blk));
            } else {
                const bool plaza = std::abs(b.cx() + 300) < 1 && std::abs(b.cz() + 300) < 1;
                J blk = BlockBase(blocks, "Block_" + id, b, plaza ? lotPaved : lotPark,
                                  plaza ? kPavementSurface : kGrass);
                AddLamps(blk, b, lampsPark);
                if (plaza)
                    StuntPlaza(blk, b);
                else
                    Park(blk, b, rng, nPark,
                         std::abs(b.cx() + 100) < 1 && std::abs(b.cz() + 100) < 1);
                AddChild(park, std::move(blk));
            }
        }

    J respawn = J::object();
    respawn["roads"] = roadList;
    respawn["minHeight"] = -5;
    respawn["worldExtent"] = kHalf;
    respawn["spawnHeight"] = 0.6;
    respawn["laneOffset"] = 4;
    respawn["outsideSeconds"] = 3;
    respawn["warnDistance"] = 40;
    AddComponent(world, "RoadRespawn", respawn);
    AddChild(ground, std::move(blocks));
    AddChild(world, std::move(ground));
    AddChild(world, std::move(roads));
    AddChild(world, std::move(downtown));
    AddChild(world, std::move(houses));
    AddChild(world, std::move(harbour));
    AddChild(world, std::move(park));
    return world;
}

// ---- textures -----------------------------------------------------------------------------

struct Image {
    int w, h;
    std::vector<uint8_t> px;
    Image(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_ * 4), 255) {}
    void Set(int x, int y, Rgb c) {
        uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
        p[0] = static_cast<uint8_t>(c.r);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.b);
        p[3] = static_cast<uint8_t>(c.a);
    }
    void Fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) Set(x, y, c);
    }
    bool Save(const fs::path& p) const {
        return stbi_write_png(p.string().c_str(), w, h, 4, px.data(), w * 4) != 0;
    }
};

Rgb Grain(Rgb c, Rng& rng, int amount) {
    const int d = rng.Int(-amount, amount);
    return {std::clamp(c.r + d, 0, 255), std::clamp(c.g + d, 0, 255), std::clamp(c.b + d, 0, 255)};
}

// The centre line's strip, 12 m along (v) at 4 pixels a metre: a 6 m dash, then asphalt.
Image DashTexture() {
    Image im(4, 48);
    im.Fill(0, 0, 4, 24, {226, 224, 214});
    im.Fill(0, 24, 4, 48, {58, 60, 64});
    return im;
}

// Stripes along the traffic, repeated across the road.
Image CrossingTexture(Rng& rng) {
    Image im(64, 16);
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x)
            im.Set(x, y,
                   (x / 3) % 2 == 0 && x > 2 && x < 61 ? Grain({230, 228, 220}, rng, 4)
                                                       : Grain({58, 60, 64}, rng, 5));
    return im;
}

// Two storeys by two bays of a glass front: tinted by the tower's colour.
Image FacadeTexture() {
    Image im(32, 28);
    im.Fill(0, 0, 32, 28, {205, 208, 212});
    for (int fy = 0; fy < 2; ++fy)
        for (int bx = 0; bx < 2; ++bx) {
            const int x0 = bx * 16 + 2, y0 = fy * 14 + 2;
            im.Fill(x0, y0, x0 + 12, y0 + 10, {70, 96, 130});
            im.Fill(x0, y0, x0 + 12, y0 + 3, {120, 150, 186});  // the sky in the upper panes
            im.Fill(x0 + 6, y0, x0 + 7, y0 + 10, {170, 176, 184});
        }
    return im;
}

// A house's wall with a window, one per tile.
Image HouseTexture() {
    Image im(20, 24);
    im.Fill(0, 0, 20, 24, {250, 250, 250});
    im.Fill(6, 6, 14, 15, {90, 100, 120});
    im.Fill(5, 15, 15, 16, {200, 200, 200});
    im.Fill(9, 6, 11, 15, {235, 235, 235});
    return im;
}

// A billboard's strip of adverts, scrolled sideways.
Image BillboardTexture() {
    Image im(128, 32);
    const Rgb panels[] = {{230, 60, 70}, {250, 200, 40}, {40, 160, 220}, {120, 200, 80}};
    for (int i = 0; i < 4; ++i) {
        im.Fill(i * 32, 0, i * 32 + 32, 32, panels[i]);
        im.Fill(i * 32 + 4, 6, i * 32 + 28, 12, {255, 255, 255});
        im.Fill(i * 32 + 4, 16, i * 32 + 20, 20, {30, 30, 40});
        im.Fill(i * 32 + 4, 23, i * 32 + 24, 26, {30, 30, 40});
    }
    return im;
}

// The edge barrier's board: red and white stripes leaning one way, read from afar as a boundary.
Image BarrierTexture() {
    Image im(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            im.Set(x, y, ((x + y) / 16) % 2 ? Rgb{250, 250, 250} : Rgb{214, 34, 30});
    im.Fill(0, 0, 64, 2, {40, 40, 44});
    im.Fill(0, 30, 64, 32, {40, 40, 44});
    return im;
}

// Corrugated steel, tinted by each container's colour.
Image ContainerTexture() {
    Image im(32, 8);
    for (int x = 0; x < 32; ++x)
        im.Fill(x, 0, x + 1, 8, x % 4 < 2 ? Rgb{235, 235, 235} : Rgb{190, 190, 190});
    im.Fill(0, 0, 32, 1, {150, 150, 150});
    im.Fill(0, 7, 32, 8, {150, 150, 150});
    return im;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path assets = argc > 1 ? fs::path(argv[1]) : fs::path("assets");
    const fs::path prefabDir = assets / "prefabs" / "City", texDir = assets / "textures";
    if (!fs::is_directory(prefabDir) || !fs::is_directory(texDir)) {
        std::fprintf(stderr, "gen_city: %s has no prefabs/City and textures folders\n",
                     assets.string().c_str());
        return 1;
    }
    Rng rng{7};
    const std::pair<const char*, Image> textures[] = {
        {"city_dash.png", DashTexture()},           {"city_crossing.png", CrossingTexture(rng)},
        {"city_facade.png", FacadeTexture()},       {"city_house.png", HouseTexture()},
        {"city_billboard.png", BillboardTexture()}, {"city_container.png", ContainerTexture()},
        {"city_barrier.png", BarrierTexture()},
    };
    for (const auto& [name, im] : textures)
        if (!im.Save(texDir / name)) {
            std::fprintf(stderr, "gen_city: cannot write %s\n", (texDir / name).string().c_str());
            return 1;
        }
    const fs::path out = prefabDir / "World.json";
    std::ofstream f(out);
    f << World().dump(2) << "\n";
    if (!f) {
        std::fprintf(stderr, "gen_city: cannot write %s\n", out.string().c_str());
        return 1;
    }
    std::printf("wrote %s and %zu textures\n", out.string().c_str(), std::size(textures));
    return 0;
}
