// Generates the garage's car models and the customization items as binary glTF into
// assets/models/ (or the folder given as the first argument):
//   Hatchback, Saloon, Coupe, Pickup, Muscle, Van  .glb  - one car each
//   Rims.glb (Rim0..Rim5), Spoilers.glb (Spoiler0..3), Scoops.glb (Scoop0..2)
// With --preview DIR it reads the written files back and draws them into PNG sheets there; with
// --thumbs DIR it draws the garage's spoiler and scoop thumbnails there (spoiler_N.png,
// scoop_N.png: each part alone, three-quarter view, transparent around it).
//
// Car files: +Y up, front toward +Z, left side on +X, metres; the origin is on the ground under
// the middle of the wheelbase. The root node carries the car's name; its children are Body
// (paint, tinted by the game), Trim, Glass, HeadLights, TailLights, WheelFL/FR/RL/RR (at the
// wheel centres, each with Tyre and Rim sharing one mesh across the four; right wheels turned
// 180 degrees about Y so the rim faces out), Exhaust0[/1] (at the pipe tip, local +Z pointing out
// of the pipe), PlateFront/PlateRear (plate centres, face along local +Z), and SpoilerMount /
// ScoopMount on the cars that take those parts (on the panel's surface, local +Y its normal).
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/cargen/Body.h"
#include "tools/cargen/Glb.h"
#include "tools/cargen/Mesh.h"
#include "tools/cargen/Parts.h"
#include "tools/cargen/Preview.h"

namespace {

using namespace cargen;

// LampPair cuts the stretch s0..s1 out of the body's outline and repeats it on the other side, so
// s0 must be less than s1. The head lamp's s0 also sets the grille's width in BuildCar.
struct Lamp {
    float below;   // centre below the top of the end face
    float s0, s1;  // span along the outline from the centre line
    float height;
    float gap = 0;  // splits the span into two lamps a side
};

// The z values fall from front to rear. The shell is built from `body` alone and the glass is
// placed by the z values here, so a change to the profile needs the matching change in these, or
// the panes end up on the wrong panel.
struct CarDef {
    std::string name;
    BodyShape body;
    float cowlZ, roofFrontZ, roofRearZ, deckZ;
    std::optional<std::pair<float, float>>
        rearGlass;  // z range of the rear screen, if not the whole slope
    // Each pair gives the front z first, then the rear z; BuildCar makes a pane on both sides from
    // it.
    std::vector<std::pair<float, float>> sideWindows;
    bool rearScreen = true;
    int rim = 0;
    // Meant to be 1 or 2. Two pipes go to x = 0.42 and -0.42; with any other count each pipe lands
    // at x = -0.45.
    int exhausts = 1;
    // Left unset, the car gets no such mount node, and Preview then fits no part of that kind.
    std::optional<float> spoilerZ, scoopZ;
    Lamp head, tail;
    bool flatRear = false;  // van: tail lamps and windows sit on the flat back
    glm::vec3 previewPaint{0.8f, 0.1f, 0.1f};
};

// The order of the list sets each car's row in the preview sheets and, through its index, which
// spoiler and scoop Preview tries on it.
std::vector<CarDef> Cars() {
    std::vector<CarDef> cars;
    {
        CarDef c;
        c.name = "Hatchback";
        auto& b = c.body;
        b.halfWidth = 0.85f;
        b.wheelbase = 2.45f, b.wheelR = 0.32f, b.wheelW = 0.22f;
        b.sill = 0.30f, b.tumble = 0.15f, b.frontRound = 0.09f, b.rearRound = 0.06f;
        // Rows run from nose to tail, and some share their z with the fields below: 0.95 is the
        // cowl, 0.1 the front of the roof and -1.79 the deck. The windscreen pane then spans 0.95
        // - 0.04 = 0.91 to 0.1 + 0.06 = 0.16, within the slope between the first two.
        b.profile = {{2.025f, 0.76f, 0.76f},
                     {1.45f, 0.88f, 0.88f},
                     {0.95f, 0.94f, 0.94f, false, true},
                     {0.1f, 1.41f, 0.97f},
                     {-1.15f, 1.40f, 0.99f},
                     {-1.32f, 1.36f, 1.0f},
                     {-1.79f, 1.03f, 1.02f, false, true},
                     {-1.875f, 1.0f, 1.0f}};
        c.cowlZ = 0.95f, c.roofFrontZ = 0.1f, c.roofRearZ = -1.2f, c.deckZ = -1.79f;
        c.sideWindows = {{0.75f, -0.22f}, {-0.3f, -1.05f}};
        c.rim = 2;
        c.spoilerZ = -1.28f;
        c.head = {0.08f, 0.38f, 0.78f, 0.09f};
        c.tail = {0.10f, 0.5f, 0.86f, 0.10f};
        c.previewPaint = {0.85f, 0.55f, 0.08f};
        cars.push_back(c);
    }
    {
        CarDef c;
        c.name = "Saloon";
        auto& b = c.body;
        b.halfWidth = 0.87f;
        b.wheelbase = 2.7f, b.wheelR = 0.33f, b.wheelW = 0.225f;
        b.sill = 0.30f, b.tumble = 0.16f;
        b.profile = {
            {2.25f, 0.72f, 0.72f}, {1.65f, 0.85f, 0.85f},  {1.05f, 0.92f, 0.92f, false, true},
            {0.2f, 1.40f, 0.95f},  {-0.95f, 1.41f, 0.98f}, {-1.65f, 1.03f, 1.02f, false, true},
            {-2.35f, 0.99f, 0.99f}};
        c.cowlZ = 1.05f, c.roofFrontZ = 0.2f, c.roofRearZ = -0.95f, c.deckZ = -1.65f;
        c.sideWindows = {{0.85f, -0.12f}, {-0.2f, -1.2f}};
        c.rim = 0;
        c.spoilerZ = -2.15f, c.scoopZ = 1.55f;
        c.head = {0.07f, 0.40f, 0.84f, 0.085f};
        c.tail = {0.08f, 0.45f, 0.88f, 0.09f};
        c.previewPaint = {0.15f, 0.3f, 0.7f};
        cars.push_back(c);
    }
    {
        CarDef c;
        c.name = "Coupe";
        auto& b = c.body;
        b.halfWidth = 0.89f, b.bulge = 0.035f;
        b.wheelbase = 2.6f, b.wheelR = 0.34f, b.wheelW = 0.25f;
        b.sill = 0.27f, b.tumble = 0.2f, b.roofRound = 0.1f, b.frontRound = 0.08f;
        b.profile = {
            {2.25f, 0.62f, 0.62f}, {1.6f, 0.77f, 0.77f},  {0.85f, 0.86f, 0.86f, false, true},
            {-0.2f, 1.25f, 0.89f}, {-0.7f, 1.25f, 0.91f}, {-1.8f, 0.97f, 0.96f, false, true},
            {-2.15f, 0.95f, 0.95f}};
        c.cowlZ = 0.85f, c.roofFrontZ = -0.2f, c.roofRearZ = -0.7f, c.deckZ = -1.8f;
        c.sideWindows = {{0.6f, -1.2f}};
        c.rim = 5;
        c.spoilerZ = -1.98f, c.scoopZ = 1.35f;
        c.head = {0.05f, 0.45f, 0.86f, 0.07f};
        c.tail = {0.07f, 0.2f, 0.8f, 0.06f};
        c.previewPaint = {0.9f, 0.85f, 0.1f};
        cars.push_back(c);
    }
    {
        CarDef c;
        c.name = "Pickup";
        auto& b = c.body;
        b.halfWidth = 0.93f, b.bulge = 0.02f;
        b.wheelbase = 3.1f, b.wheelR = 0.37f, b.wheelW = 0.27f;
        b.sill = 0.46f, b.tumble = 0.1f, b.ledge = 0.02f, b.roofRound = 0.07f;
        b.frontRound = 0.07f, b.rearRound = 0.04f, b.taperFront = 0.04f, b.taperRear = 0.0f;
        // Two z values appear twice, -0.70 and -2.50, with heights changing between 1.2 and 0.83.
        // These are the upright walls at the two ends of the load bed.
        b.profile = {
            {2.5f, 1.02f, 1.02f}, {1.85f, 1.1f, 1.1f},         {1.15f, 1.14f, 1.14f, false, true},
            {0.5f, 1.76f, 1.17f}, {-0.55f, 1.78f, 1.18f},      {-0.62f, 1.22f, 1.2f, false, true},
            {-0.70f, 1.2f, 1.2f}, {-0.70f, 0.83f, 1.2f, true}, {-2.50f, 0.83f, 1.2f, true},
            {-2.50f, 1.2f, 1.2f}, {-2.6f, 1.2f, 1.2f}};
        c.cowlZ = 1.15f, c.roofFrontZ = 0.5f, c.roofRearZ = -0.55f, c.deckZ = -0.62f;
        c.sideWindows = {{0.95f, -0.05f}, {-0.13f, -0.5f}};
        // The cab's back drops between z = -0.55 and -0.62. The usual insets of 0.03 would leave a
        // strip from -0.58 to -0.59, so the range is given by hand to cover more of the wall.
        c.rearGlass = {{-0.556f, -0.592f}};
        c.rim = 1;
        c.scoopZ = 1.75f;
        c.head = {0.07f, 0.42f, 0.86f, 0.11f};
        c.tail = {0.12f, 0.78f, 0.9f, 0.22f};
        c.previewPaint = {0.2f, 0.45f, 0.25f};
        cars.push_back(c);
    }
    {
        CarDef c;
        c.name = "Muscle";
        auto& b = c.body;
        b.halfWidth = 0.9f, b.bulge = 0.03f;
        b.wheelbase = 2.8f, b.wheelR = 0.36f, b.wheelW = 0.27f;
        b.sill = 0.30f, b.tumble = 0.2f, b.ledge = 0.05f, b.roofRound = 0.06f, b.crown = 0.02f;
        b.frontRound = 0.06f, b.rearRound = 0.06f, b.taperFront = 0.03f, b.taperRear = 0.02f;
        b.hips = 0.035f;
        b.profile = {
            {2.45f, 0.84f, 0.84f},  {2.3f, 0.88f, 0.88f},   {0.55f, 0.94f, 0.94f, false, true},
            {-0.25f, 1.33f, 0.97f}, {-0.95f, 1.33f, 0.98f}, {-1.55f, 1.0f, 0.99f, false, true},
            {-2.35f, 0.98f, 0.98f}};
        c.cowlZ = 0.55f, c.roofFrontZ = -0.25f, c.roofRearZ = -0.95f, c.deckZ = -1.55f;
        c.sideWindows = {{0.35f, -1.0f}};
        c.rim = 4;
        c.exhausts = 2;
        c.spoilerZ = -2.2f, c.scoopZ = 1.35f;
        // The gap of 0.04 splits 0.30..0.72 about its middle, 0.51, giving lamps at 0.30..0.49 and
        // 0.53..0.72 on each side.
        c.head = {0.09f, 0.3f, 0.72f, 0.11f, 0.04f};
        c.tail = {0.09f, 0.12f, 0.82f, 0.08f};
        c.previewPaint = {0.55f, 0.05f, 0.05f};
        cars.push_back(c);
    }
    {
        CarDef c;
        c.name = "Van";
        auto& b = c.body;
        b.halfWidth = 0.96f, b.bulge = 0.015f;
        b.wheelbase = 3.0f, b.wheelR = 0.35f, b.wheelW = 0.23f;
        b.sill = 0.42f, b.tumble = 0.06f, b.ledge = 0.01f, b.roofRound = 0.12f, b.crown = 0.04f;
        b.frontRound = 0.1f, b.rearRound = 0.07f, b.taperFront = 0.08f, b.taperRear = 0.01f;
        b.profile = {{2.45f, 0.98f, 0.98f},
                     {2.0f, 1.12f, 1.12f},
                     {1.62f, 1.18f, 1.18f, false, true},
                     {0.95f, 1.93f, 1.2f},
                     {-2.45f, 1.95f, 1.2f}};
        c.cowlZ = 1.62f, c.roofFrontZ = 0.95f, c.roofRearZ = -2.45f, c.deckZ = -2.45f;
        c.sideWindows = {{1.45f, 0.35f}};
        // The roof runs right to the rear end (roofRearZ equals deckZ), so there is no slope to
        // hold a screen. The flatRear branch puts two upright windows on the back instead.
        c.rearScreen = false;
        c.flatRear = true;
        c.rim = 3;
        c.head = {0.07f, 0.42f, 0.85f, 0.12f};
        // Not read for this car, because BuildCar sizes the lamps of a flat rear itself.
        c.tail = {0.5f, 0, 0, 0};
        c.previewPaint = {0.92f, 0.92f, 0.9f};
        cars.push_back(c);
    }
    return cars;
}

// The largest x where the +X half of a section crosses height y, or -1.
float XAt(const std::vector<glm::vec3>& ring, float y) {
    float best = -1;
    // Takes ring points 0 to kTop as the +X half and tests each edge between neighbours. A section
    // that doesn't reach y leaves -1, which HalfOutline uses to skip it.
    for (int k = 0; k < kTop; ++k) {
        const glm::vec3 &a = ring[size_t(k)], &b = ring[size_t(k + 1)];
        // A positive product means both ends lie on the same side of y. Level edges are skipped to
        // avoid dividing by zero; their end points are still found through the sloping edges next
        // to them.
        if ((a.y - y) * (b.y - y) > 0 || a.y == b.y) continue;
        const float t = (y - a.y) / (b.y - a.y);
        best = std::max(best, a.x + t * (b.x - a.x));
    }
    return best;
}

// The +X half of the plan outline at height y round one end, from the flank `reach` metres from
// the end to the centre line, pushed out by `out`. Points are (x, z).
std::vector<glm::vec2> HalfOutline(const Body& body, float y, bool front, float reach, float out) {
    // The outline starts on the flank and ends on the centre line. At least one section within
    // `reach` must cross height y, since the flat end face takes its width from the last point
    // found.
    const float zEnd = front ? body.front() : body.rear();
    std::vector<glm::vec2> p;
    std::vector<Station> near;
    for (const auto& s : body.stations())
        if (std::abs(s.z - zEnd) <= reach) near.push_back(s);
    // Stations are taken to run front to rear, so the rear ones already lead from the flank to the
    // end; the front ones must be turned round to do the same.
    if (front) std::reverse(near.begin(), near.end());
    for (const auto& s : near) {
        const float x = XAt(body.Ring(s), y);
        // Points closer than a millimetre to the last one are dropped, because a tangent between
        // equal points has no direction and would normalize to NaN.
        if (x > 0 && (p.empty() || glm::length(p.back() - glm::vec2(x, s.z)) > 1e-3f))
            p.push_back({x, s.z});
    }
    const float xl = p.back().x;
    for (float f : {0.75f, 0.5f, 0.25f, 0.0f}) p.push_back({xl * f, zEnd});
    std::vector<glm::vec2> o;
    for (size_t i = 0; i < p.size(); ++i) {
        // The tangent at a point comes from its two neighbours, or from one at either end. This
        // makes the offset turn smoothly round the corner.
        const glm::vec2 t = glm::normalize(p[std::min(i + 1, p.size() - 1)] - p[i > 0 ? i - 1 : 0]);
        // The two ends are walked in opposite z directions, so the turn to the outside differs
        // too. On the end face the tangent is (-1, 0), which gives (0, 1) at the front and (0, -1)
        // at the rear.
        const glm::vec2 n = front ? glm::vec2(t.y, -t.x) : glm::vec2(-t.y, t.x);
        o.push_back(p[i] + n * out);
    }
    // Holds the last point exactly on the centre line, where Mirrored joins the two halves.
    o.back().x = 0;
    return o;
}

// Runs from the +X flank across the centre to the -X flank. The second loop begins at the last
// point but one so the centre point isn't repeated: 5 points become 9. `half` must not be empty.
std::vector<glm::vec3> Mirrored(const std::vector<glm::vec2>& half, float y) {
    std::vector<glm::vec3> path;
    for (const auto& q : half) path.push_back({q.x, y, q.y});
    for (size_t i = half.size() - 1; i-- > 0;) path.push_back({-half[i].x, y, half[i].y});
    return path;
}

// The stretch of a half outline between arc lengths s0 and s1 measured from the centre line.
std::vector<glm::vec3> Stretch(std::vector<glm::vec2> half, float s0, float s1, float y,
                               float side) {
    // `half` is a copy, so it can be reversed to start at the centre line without disturbing the
    // outline that LampPair reuses for its other spans.
    std::reverse(half.begin(), half.end());
    std::vector<glm::vec3> out;
    float s = 0;
    auto emit = [&](glm::vec2 q) { out.push_back({q.x * side, y, q.y}); };
    for (size_t i = 0; i + 1 < half.size(); ++i) {
        const float len = glm::length(half[i + 1] - half[i]);
        const float a = s, b = s + len;
        // Only segments overlapping s0..s1 add points. With segments 0.2 long and a span of
        // 0.3..0.5, the first is skipped, the second gives its midpoint and its end at 0.4, and
        // the third gives its midpoint at 0.5. A span longer than the outline ends with it.
        if (b > s0 && a < s1 && len > 0) {
            if (out.empty())
                emit(glm::mix(half[i], half[i + 1], std::clamp((s0 - a) / len, 0.f, 1.f)));
            if (b < s1)
                emit(half[i + 1]);
            else
                emit(glm::mix(half[i], half[i + 1], (s1 - a) / len));
        }
        s = b;
    }
    // Mirroring reverses the direction of travel, so the -X path is turned back. Both lamps are
    // then swept toward +X.
    if (side < 0) std::reverse(out.begin(), out.end());
    return out;
}

// Lamps follow the real outline at their centre height, 4 mm off the paint so they don't flicker
// into it. For the hatchback's front, topY is 0.76 - 0.09 = 0.67 and the lamps' centre lies at
// 0.67 - 0.08 = 0.59.
Mesh LampPair(const Body& body, bool front, const Lamp& l, float topY) {
    Mesh m;
    const float y = topY - l.below;
    const auto half = HalfOutline(body, y, front, 0.5f, 0.004f);
    std::vector<std::pair<float, float>> spans = {{l.s0, l.s1}};
    if (l.gap > 0) {
        const float mid = 0.5f * (l.s0 + l.s1);
        spans = {{l.s0, mid - l.gap / 2}, {mid + l.gap / 2, l.s1}};
    }
    for (auto [s0, s1] : spans)
        for (float side : {1.f, -1.f}) {
            auto path = Stretch(half, s0, s1, y, side);
            // A span beyond the outline's length can give an empty path, and a sweep needs at
            // least two points.
            if (path.size() < 2) continue;
            m.Append(Sweep(path, RoundedRect(0.024f, l.height, 0.01f, 2), {}, glm::vec3(0, 1, 0)));
        }
    return m;
}

// `triangles` adds up the stored meshes, not what is drawn: the tyre and rim shared by the four
// wheels count once each.
struct Built {
    SceneDef scene;
    size_t triangles = 0;
};

// The Body is built once and then asked for widths, sections and heights, so trim, lamps, wheels
// and mounts follow the shell when a CarDef changes. The root node is left unmoved, and Preview
// depends on that when it places parts at the mounts.
Built BuildCar(const CarDef& c) {
    const Body body(c.body);
    const auto& b = c.body;
    SceneDef s;
    const int root = s.AddNode(c.name, -1);
    const glm::vec3 up(0, 1, 0);

    // The material name matters: Flatten replaces the colour of materials called "Paint" and no
    // others.
    s.AddNode("Body", root, {}, {}, s.AddMesh(body.Shell(), "Paint"));

    // Trim: bumpers wrapping round the corners, sills, grille, mirrors.
    Mesh trim;
    const float bumperY = b.sill + 0.1f;
    const auto bumperSec = RoundedRect(0.075f, 0.17f, 0.03f, 1);
    for (bool front : {true, false}) {
        // The length from the car's end to the wheel arch, less 4 cm, so the bumper wraps round
        // the corner and stops short of the opening.
        const float reach = (front ? body.front() - body.axleZ(0) : body.axleZ(1) - body.rear()) -
                            body.archR() - 0.04f;
        trim.Append(Sweep(Mirrored(HalfOutline(body, bumperY, front, reach, 0.02f), bumperY),
                          bumperSec, {}, up));
    }
    for (float side : {1.f, -1.f}) {
        // The sill runs between the two wheel arches with 1 cm to spare at each. Five points let
        // it follow the bulge of the flank, 6 mm outside it.
        const float z0 = body.axleZ(0) - body.archR() - 0.01f,
                    z1 = body.axleZ(1) + body.archR() + 0.01f;
        std::vector<glm::vec3> path;
        for (int k = 0; k <= 4; ++k) {
            const float z = z0 + (z1 - z0) * float(k) / 4;
            path.push_back({side * (body.HalfWidthAt(z) + 0.006f), b.sill + 0.04f, z});
        }
        trim.Append(Sweep(path, RoundedRect(0.035f, 0.08f, 0.012f, 2), {}, up));
    }
    // Height of the front face below its rounded top edge. The grille and the head lamps are both
    // placed from it.
    const float capTop = b.profile.front().top - b.frontRound;
    {
        const float gy0 = bumperY + 0.095f, gy1 = capTop - 0.01f;
        // Ends the grille 3 cm inside the head lamps: the hatchback's s0 of 0.38 gives a width of
        // 0.70. Its height is what remains between bumper and capTop, 0.495 to 0.66 there, and a
        // nose with too little room gets no grille.
        const float gw = 2 * (c.head.s0 - 0.03f);
        if (gy1 - gy0 > 0.04f && gw > 0.1f) {
            Mesh g = BevelPlate(RoundedRect(gw, gy1 - gy0, 0.02f, 2), 0.012f, 0.006f);
            g.Transform(
                glm::translate(glm::mat4(1), {0, 0.5f * (gy0 + gy1), body.front() - 0.004f}));
            trim.Append(g);
        }
    }
    const float mirrorZ = c.cowlZ - 0.22f;
    const Station ms = body.At(mirrorZ);
    // The body's half width 4 cm below the belt line. The mirror's housing is placed 5 cm outside
    // it, while the arm starts 6 cm inside it so that its inner end is hidden in the shell.
    const float shoulderX = XAt(body.Ring(ms), ms.belt - 0.04f);
    for (float side : {1.f, -1.f}) {
        Mesh housing = BevelPlate(RoundedRect(0.17f, 0.1f, 0.04f, 3), 0.07f, 0.02f);
        housing.Transform(glm::translate(
            glm::mat4(1), {side * (shoulderX + 0.05f), ms.belt + 0.075f, mirrorZ - 0.035f}));
        trim.Append(housing);
        trim.Append(Sweep({{side * (shoulderX - 0.06f), ms.belt - 0.01f, mirrorZ},
                           {side * (shoulderX - 0.03f), ms.belt + 0.05f, mirrorZ}},
                          RoundedRect(0.03f, 0.03f, 0.01f, 1), {}, glm::vec3(0, 0, 1)));
    }
    s.AddNode("Trim", root, {}, {}, s.AddMesh(trim, "Trim"));

    // Glass, lifted just off the paint.
    Mesh glass;
    const float vs0 = kGlassBase + 0.3f, vs1 = kRoofEdge0 + 0.2f;
    for (auto [zf, zr] : c.sideWindows) {
        glass.Append(body.Pane(zf, zr, vs0, vs1));
        // The same strip on the other side of the car: ring positions are counted back from kRing,
        // with the two limits swapped so that the lower still comes first.
        glass.Append(body.Pane(zf, zr, kRing - vs1, kRing - vs0));
    }
    // The two limits add up to kRing, so the front and rear screens are centred on the car.
    const float vt0 = kRoofEdge1 + 0.4f, vt1 = kRing - kRoofEdge1 - 0.4f;
    glass.Append(body.Pane(c.cowlZ - 0.04f, c.roofFrontZ + 0.06f, vt0, vt1));
    if (c.rearScreen) {
        // Without an override the screen is inset 3 cm at both ends of the slope; on the saloon
        // that is z = -0.98 to -1.62.
        const auto [g0, g1] = c.rearGlass.value_or(std::pair{c.roofRearZ - 0.03f, c.deckZ + 0.03f});
        glass.Append(body.Pane(g0, g1, vt0, vt1));
    }
    const float rearTop = b.profile.back().top - b.rearRound;
    const float rearHalf = body.HalfWidthAt(body.rear(), b.rearRound);
    // Plates are built facing +Z, so those on the back are first turned half round and then moved
    // into place. The order of the matrix product matters: translation on the left.
    const glm::mat4 back = glm::rotate(glm::mat4(1), kPi, up);
    if (c.flatRear)
        for (float side : {1.f, -1.f}) {
            // Whatever the van's width, each window's inner edge comes out at 0.13 from the centre
            // line and its outer edge 7 cm inside rearHalf.
            Mesh w = BevelPlate(RoundedRect(rearHalf - 0.2f, 0.5f, 0.04f, 2), 0.01f, 0.004f);
            w.Transform(glm::translate(glm::mat4(1), {side * (0.5f * rearHalf + 0.03f),
                                                      rearTop - 0.33f, body.rear() - 0.004f}) *
                        back);
            glass.Append(w);
        }
    s.AddNode("Glass", root, {}, {}, s.AddMesh(glass, "Glass"));

    s.AddNode("HeadLights", root, {}, {},
              s.AddMesh(LampPair(body, true, c.head, capTop), "HeadLight"));
    Mesh tail;
    if (c.flatRear) {
        for (float side : {1.f, -1.f}) {
            // These lamps sit clear below the windows: on the van they span heights 0.74 to 1.10,
            // while the glass starts at 1.95 - 0.07 - 0.58 = 1.30.
            Mesh l = BevelPlate(RoundedRect(0.1f, 0.36f, 0.02f, 2), 0.015f, 0.005f);
            l.Transform(glm::translate(glm::mat4(1), {side * (rearHalf - 0.09f), b.sill + 0.5f,
                                                      body.rear() - 0.004f}) *
                        back);
            tail.Append(l);
        }
    } else {
        tail = LampPair(body, false, c.tail, rearTop);
    }
    s.AddNode("TailLights", root, {}, {}, s.AddMesh(tail, "TailLight"));

    // Wheels: one tyre and one rim mesh shared by all four.
    const int tyre = s.AddMesh(Tyre(b.wheelR, b.wheelW), "Tyre");
    const int rim = s.AddMesh(Rim(c.rim), "Rim");
    const glm::quat turn = glm::angleAxis(kPi, up);
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int w = 0; w < 4; ++w) {
        // w / 2 picks the axle (0 front, 1 rear) and w % 2 the side, which must match the order of
        // `names`.
        const float z = body.axleZ(w / 2);
        // Puts the tyre's outer face 1.5 cm inside the flank at that axle, whatever the wheel's
        // width.
        const float x = body.HalfWidthAt(z) - 0.015f - b.wheelW / 2;
        const bool right = w % 2 == 1;
        const int n = s.AddNode(names[w], root, {right ? -x : x, b.wheelR, z},
                                right ? turn : glm::quat(1, 0, 0, 0));
        s.AddNode("Tyre", n, {}, {}, tyre);
        s.AddNode("Rim", n, {}, {}, rim);
    }

    // Exhausts: tips just behind the rear bumper and below it.
    const int pipe = s.AddMesh(Pipe(0.038f, 0.34f), "Chrome");
    for (int e = 0; e < c.exhausts; ++e) {
        const float x = c.exhausts == 2 ? (e == 0 ? 0.42f : -0.42f) : -0.45f;
        const int n = s.AddNode("Exhaust" + std::to_string(e), root,
                                {x, b.sill - 0.04f, body.rear() + 0.03f}, turn);
        s.AddNode("Pipe", n, {}, {}, pipe);
    }

    // Plates on the bumpers' faces (bumper offset plus half its depth).
    const float plateOut = 0.02f + 0.0375f + 0.004f;
    const int plate = s.AddMesh(Plate(), "Plate");
    s.AddNode("PlateFront", root, {0, bumperY, body.front() + plateOut}, {}, plate);
    s.AddNode("PlateRear", root, {0, bumperY, body.rear() - plateOut}, turn, plate);

    // Mounts sit on the centre line of the panel, pitched with it so a part placed there sits
    // flush.
    auto mount = [&](const char* name, float z) {
        // The slope is measured over 20 cm round the mount. Turning by a positive angle about X
        // lowers +Z, hence the minus sign: where the panel drops 2 cm toward the front, dy is
        // -0.02 and the angle about +5.7 degrees, so the part tips forward with it.
        const float h = 0.1f, dy = body.SurfaceTop(z + h) - body.SurfaceTop(z - h);
        const glm::quat pitch = glm::angleAxis(-std::atan2(dy, 2 * h), glm::vec3(1, 0, 0));
        s.AddNode(name, root, {0, body.SurfaceTop(z), z}, pitch);
    };
    if (c.spoilerZ) mount("SpoilerMount", *c.spoilerZ);
    if (c.scoopZ) mount("ScoopMount", *c.scoopZ);

    Built out;
    out.scene = std::move(s);
    for (const auto& [m, mat] : out.scene.meshes) out.triangles += m.Triangles();
    return out;
}

// ---- customization items ----------------------------------------------------------------------

SceneDef BuildRims() {
    // Each design is a root node of its own with its origin at the wheel centre, so one can be
    // picked by its place in the scene's node list, as Preview does.
    SceneDef s;
    for (int d = 0; d < kRimDesigns; ++d)
        s.AddNode("Rim" + std::to_string(d), -1, {}, {}, s.AddMesh(Rim(d), "Rim"));
    return s;
}

// A wing across the car: an airfoil swept along X, its tips drawn in a little.
Mesh Wing(float span, float chord, float thick, float y, float z, float pitch) {
    std::vector<glm::vec3> path;
    const int N = 8;
    for (int i = 0; i <= N; ++i) path.push_back({-span / 2 + span * float(i) / float(N), 0, 0});
    const auto foil = Airfoil(chord, thick);  // trailing edge last: a hard edge there
    // The tips are scaled to 0.92 of the section. The transform below pitches the wing about its
    // own axis before lifting it, and a positive pitch lowers its front edge.
    Mesh m = Sweep(path, foil, {foil.size() - 1}, glm::vec3(0, 1, 0),
                   [&](size_t i) { return (i == 0 || i == size_t(N)) ? 0.92f : 1.0f; });
    m.Transform(glm::rotate(glm::translate(glm::mat4(1), {0, y, z}), pitch, glm::vec3(1, 0, 0)));
    return m;
}

// An upright from the boot lid to the wing, thin across the car.
Mesh Post(float x, float h, float z, float chord) {
    // The post is 2 cm taller than h and centred at h / 2 - 0.01, so it reaches from 2 cm below
    // the panel up to the wing's height. The quarter turn about Y lays its chord along the car.
    Mesh m = BevelPlate(RoundedRect(chord, h + 0.02f, 0.015f, 2), 0.018f, 0.005f);
    m.Transform(glm::rotate(glm::translate(glm::mat4(1), {x - 0.009f, h / 2 - 0.01f, z}), kPi / 2,
                            glm::vec3(0, 1, 0)));
    return m;
}

// All the parts are built round the mount point: y = 0 is the panel and +Z the front. The four
// root nodes stand in number order, which Preview and Thumbnails use as their index.
SceneDef BuildSpoilers() {
    SceneDef s;
    {
        // A low lip along the boot's edge.
        std::vector<glm::vec3> path;
        for (int i = 0; i <= 8; ++i) path.push_back({-0.62f + 1.24f * float(i) / 8.0f, 0, 0});
        // The lowest points lie 5 mm below zero so the lip leaves no gap on a slightly curved
        // panel. The section is swept in reverse point order, with all six corners kept sharp.
        const std::vector<glm::vec2> lip = {{0.1f, -0.005f}, {0.12f, 0.005f},  {0.0f, 0.03f},
                                            {-0.09f, 0.07f}, {-0.11f, 0.065f}, {-0.1f, -0.005f}};
        const std::vector<glm::vec2> ccw(lip.rbegin(), lip.rend());
        Mesh m = Sweep(path, ccw, {0, 1, 2, 3, 4, 5}, glm::vec3(0, 1, 0),
                       [](size_t i) { return (i == 0 || i == 8) ? 0.7f : 1.0f; });
        s.AddNode("Spoiler0", -1, {}, {}, s.AddMesh(m, "Paint"));
    }
    // One row for each raised wing; row i becomes Spoiler(i + 1). `height` and `z` place the wing
    // relative to the mount, and the posts and end plates are placed from the same two values.
    struct W {
        float span, chord, thick, height, z, pitch, postChord;
        bool plates;
    };
    const W ws[3] = {{1.25f, 0.2f, 0.1f, 0.12f, -0.02f, 0.08f, 0.12f, false},
                     {1.4f, 0.25f, 0.12f, 0.26f, -0.05f, 0.12f, 0.14f, true},
                     {1.6f, 0.3f, 0.12f, 0.36f, -0.08f, 0.16f, 0.16f, true}};
    for (int i = 0; i < 3; ++i) {
        const W& w = ws[i];
        Mesh trim;
        for (float side : {1.f, -1.f})
            trim.Append(Post(side * w.span * 0.32f, w.height, w.z, w.postChord));
        if (w.plates)
            for (float side : {1.f, -1.f}) {
                // End plates are 35 percent longer than the wing's chord and grow with i: 0.15
                // high for the second wing, 0.19 for the third. Turning by side * 90 degrees makes
                // each one face outward.
                Mesh p =
                    BevelPlate(RoundedRect(w.chord * 1.35f, 0.11f + 0.04f * float(i), 0.025f, 2),
                               0.012f, 0.004f);
                p.Transform(glm::rotate(
                    glm::translate(glm::mat4(1), {side * (w.span / 2 + 0.006f), w.height, w.z}),
                    side * kPi / 2, glm::vec3(0, 1, 0)));
                trim.Append(p);
            }
        // The trim hangs below the wing's node, so choosing or moving that one root brings its
        // posts and plates along.
        const int n =
            s.AddNode("Spoiler" + std::to_string(i + 1), -1, {}, {},
                      s.AddMesh(Wing(w.span, w.chord, w.thick, w.height, w.z, w.pitch), "Paint"));
        s.AddNode("Trim", n, {}, {}, s.AddMesh(trim, "Trim"));
    }
    return s;
}

// A bonnet scoop: a hump rising from the rear toward an open front, its mouth dark.
void Scoop(SceneDef& s, const std::string& name, float length, float width, float height,
           int mouths) {
    Grid g;
    const int N = 10, M = 12;
    for (int i = 0; i <= N; ++i) {
        const float t = float(i) / float(N);  // 0 front, 1 rear
        const float z = length * (0.5f - t);
        // Full height over the front 15 percent, then a curve down to nothing at the rear. For a
        // height of 0.07, t = 0.575 gives 0.07 * 0.5^0.7 + 0.005, about 0.048. The added 5 mm
        // stops the last row from collapsing to a line.
        const float h =
            height * (t < 0.15f ? 1.0f : std::pow(1 - (t - 0.15f) / 0.85f, 0.7f)) + 0.005f;
        const float w = width * (0.5f - 0.08f * t);
        std::vector<glm::vec3> row;
        for (int j = 0; j <= M; ++j) {
            const float a = kPi * float(j) / float(M);  // from +X over the top to -X
            // In floats the sine of pi can come out just below zero, and a fractional power of a
            // negative number is NaN, so it is held at zero.
            const float cx = std::cos(a), sy = std::max(0.0f, std::sin(a));
            // The root and the small power below push a half circle out toward a box: at 45
            // degrees the point lies at 84 percent of the half width and 89 percent of the height,
            // not 71 of each. The -0.01 sinks the edge into the bonnet.
            const float k = std::sqrt(std::abs(cx)) * (cx < 0 ? -1.f : 1.f);
            row.push_back({w * k, -0.01f + h * std::pow(sy, 0.35f), z});
        }
        g.push_back(row);
    }
    Mesh hump;
    AddGrid(hump, g);
    // Looks at the normal in the middle of the front row, which is the top of the hump. If it
    // points down the whole grid is inside out, and both winding and normals have to be turned.
    if (hump.nrm[size_t(M / 2)].y < 0) {
        hump.FlipWinding();
        for (auto& n : hump.nrm) n = -n;
    }
    // Closes the front with a flat face made from the first row. The dark mouth plates lie 1 mm
    // ahead of it so that they win the depth test.
    AddFan(hump, std::vector<glm::vec3>(g[0].rbegin(), g[0].rend()));
    Mesh mouth;
    // Shares the width, less 3 cm at each edge, among the mouths. Scoop1 is 0.6 wide with two, so
    // each gets 0.27 and holds a 0.25 plate centred at -0.135 or 0.135.
    const float mw = (width - 0.06f) / float(mouths);
    for (int k = 0; k < mouths; ++k) {
        Mesh p = BevelPlate(RoundedRect(mw - 0.02f, height * 0.75f, 0.015f, 2), 0.006f, 0.003f);
        p.Transform(glm::translate(glm::mat4(1), {-width / 2 + 0.03f + mw * (float(k) + 0.5f),
                                                  height * 0.45f, length / 2 + 0.001f}));
        mouth.Append(p);
    }
    const int n = s.AddNode(name, -1, {}, {}, s.AddMesh(hump, "Paint"));
    s.AddNode("Trim", n, {}, {}, s.AddMesh(mouth, "Trim"));
}

// The call order sets the node order, which serves as the item index in Preview and the number in
// the thumbnails' names.
SceneDef BuildScoops() {
    SceneDef s;
    Scoop(s, "Scoop0", 0.55f, 0.45f, 0.07f, 1);
    Scoop(s, "Scoop1", 0.8f, 0.6f, 0.11f, 2);
    Scoop(s, "Scoop2", 0.6f, 0.5f, 0.2f, 2);
    return s;
}

// ---- preview ----------------------------------------------------------------------------------

bool Load(const std::string& path, tinygltf::Model& model) {
    // Fills `model` in place; on false the reason has been printed and the model must not be used.
    // Warnings are collected but not shown.
    tinygltf::TinyGLTF gltf;
    std::string err, warn;
    if (!gltf.LoadBinaryFromFile(&model, &err, &warn, path)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), err.c_str());
        return false;
    }
    return true;
}

bool WritePng(const Image& img, const std::filesystem::path& path) {
    return stbi_write_png(path.string().c_str(), img.w, img.h, 3, img.rgb.data(), img.w * 3) != 0;
}

// One row per car: front three-quarter, side (orthographic), rear three-quarter.
bool Preview(const std::filesystem::path& models, const std::filesystem::path& dir,
             const std::vector<CarDef>& cars) {
    // Works from the written files, so it must run after main has saved all the models. The first
    // file that can't be read or written ends it with false.
    const int W = 420, H = 250;
    const glm::vec3 bg(0.86f, 0.88f, 0.9f);
    Image sheet(W * 3, H * int(cars.size()), bg);
    for (size_t i = 0; i < cars.size(); ++i) {
        tinygltf::Model model;
        if (!Load((models / (cars[i].name + ".glb")).string(), model)) return false;
        const auto tris = Flatten(model, cars[i].previewPaint);
        const glm::vec3 target(0, 0.65f, 0);
        Image a(W, H, bg), b(W, H, bg), c(W, H, bg);
        Render(a, tris, {4.6f, 2.0f, 5.6f}, target, 34);
        // A fixed half height of 1.55 m shows 3.1 m in 250 pixels for each car, so side views can
        // be compared at one scale, about 81 pixels to the metre.
        Render(b, tris, {12, 0.85f, 0}, {0, 0.85f, 0}, 0, 1.55f);
        Render(c, tris, {-4.4f, 2.3f, -5.4f}, target, 34);
        sheet.Blit(a, 0, int(i) * H);
        sheet.Blit(b, W, int(i) * H);
        sheet.Blit(c, 2 * W, int(i) * H);
        // A larger front view of each car, for a closer look.
        Image big(900, 560, bg);
        Render(big, tris, {4.6f, 2.0f, 5.6f}, target, 34);
        if (!WritePng(big, dir / (cars[i].name + ".png"))) return false;
        Image bigRear(900, 560, bg);
        Render(bigRear, tris, {-4.4f, 2.3f, -5.4f}, target, 34);
        if (!WritePng(bigRear, dir / (cars[i].name + "_rear.png"))) return false;
    }
    std::filesystem::create_directories(dir);
    if (!WritePng(sheet, dir / "car_models.png")) return false;

    // Items: one row per file.
    const char* files[3] = {"Rims.glb", "Spoilers.glb", "Scoops.glb"};
    const int IW = 220, IH = 180;
    Image items(IW * 6, IH * 3, bg);
    for (int f = 0; f < 3; ++f) {
        tinygltf::Model model;
        if (!Load((models / files[f]).string(), model)) return false;
        for (size_t r = 0; r < model.scenes[0].nodes.size() && r < 6; ++r) {
            // Flatten draws a whole scene, so a copy of the model is cut down to one root node to
            // show a single item. The items must be in scene 0, and that must also be the default
            // scene.
            tinygltf::Model one = model;
            one.scenes[0].nodes = {model.scenes[0].nodes[r]};
            const auto tris = Flatten(one, {0.75f, 0.12f, 0.1f});
            Image panel(IW, IH, bg);
            if (f == 0)
                Render(panel, tris, {1.2f, 0.35f, 0.5f}, {0, 0, 0}, 30);
            else if (f == 1)
                Render(panel, tris, {1.3f, 0.9f, -1.6f}, {0, 0.15f, 0}, 40);
            else
                Render(panel, tris, {1.1f, 0.8f, 1.4f}, {0, 0.05f, 0}, 34);
            items.Blit(panel, int(r) * IW, f * IH);
        }
    }
    if (!WritePng(items, dir / "item_models.png")) return false;

    // Items fitted at the cars' mount points, to check that they sit on the surface.
    tinygltf::Model spoilers, scoops;
    if (!Load((models / "Spoilers.glb").string(), spoilers) ||
        !Load((models / "Scoops.glb").string(), scoops))
        return false;
    auto fitted = [&](const tinygltf::Model& car, const char* mount, const tinygltf::Model& parts,
                      size_t item, std::vector<Triangle>& tris) {
        // A car without the named mount adds no triangles and is drawn as it is.
        for (const auto& n : car.nodes) {
            if (n.name != mount) continue;
            tinygltf::Model one = parts;
            one.scenes[0].nodes = {parts.scenes[0].nodes[item]};
            const glm::mat4 at = NodeMatrix(n);  // mounts are children of an unmoved root
            for (auto t : Flatten(one, {0.2f, 0.2f, 0.22f})) {
                for (int k = 0; k < 3; ++k) {
                    t.p[k] = glm::vec3(at * glm::vec4(t.p[k], 1));
                    // The plain 3x3 part is enough for normals here because a mount only turns and
                    // moves; it has no scale.
                    t.n[k] = glm::normalize(glm::mat3(at) * t.n[k]);
                }
                tris.push_back(t);
            }
        }
    };
    Image fit(W * 2, H * int(cars.size()), bg);
    for (size_t i = 0; i < cars.size(); ++i) {
        tinygltf::Model model;
        if (!Load((models / (cars[i].name + ".glb")).string(), model)) return false;
        auto tris = Flatten(model, cars[i].previewPaint);
        // The car's index picks the item, wrapping at the number of parts in each file: the
        // saloon, at 1, wears Spoiler1 and Scoop1. Fewer nodes in those files would need smaller
        // divisors.
        fitted(model, "SpoilerMount", spoilers, (i % 4), tris);
        fitted(model, "ScoopMount", scoops, (i % 3), tris);
        Image a(W, H, bg), b(W, H, bg);
        Render(a, tris, {4.6f, 2.0f, 5.6f}, {0, 0.65f, 0}, 34);
        Render(b, tris, {12, 0.85f, 0}, {0, 0.85f, 0}, 0, 1.55f);
        fit.Blit(a, 0, int(i) * H);
        fit.Blit(b, W, int(i) * H);
    }
    return WritePng(fit, dir / "fitted_items.png");
}

// One part of an item file, fitted to a square picture seen from `dir`, drawn at four times the
// size and averaged down so its edges are smooth; where nothing is drawn is transparent.
bool Thumbnail(const tinygltf::Model& parts, size_t item, glm::vec3 dir,
               const std::filesystem::path& file) {
    const int size = 128, k = 4;
    tinygltf::Model one = parts;
    one.scenes[0].nodes = {parts.scenes[0].nodes[item]};
    const auto tris = Flatten(one, {0.82f, 0.84f, 0.88f});
    // The box starts inside out so the first point sets both corners.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& t : tris)
        for (const auto& p : t.p) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const float radius = glm::length(hi - lo) * 0.5f, fov = 30;
    // Distance at which the sphere round the box just fits the view cone: with a half angle of 15
    // degrees, about 3.86 times the radius. The box is usually looser than the part, so the first
    // pass draws it too small.
    float distance = radius / std::sin(glm::radians(fov * 0.5f));
    Image big(size * k, size * k, glm::vec3(0));
    // Drawn once to see how much of the picture the part takes, then again from the distance
    // that makes it fill nine tenths of it.
    for (int pass = 0; pass < 2; ++pass) {
        // A new image each pass, since colours and depths left from the first would mix with the
        // second.
        big = Image(size * k, size * k, glm::vec3(0));
        Render(big, tris, centre + glm::normalize(dir) * distance, centre, fov);
        int x0 = big.w, x1 = -1, y0 = big.h, y1 = -1;
        for (int y = 0; y < big.h; ++y)
            for (int x = 0; x < big.w; ++x)
                if (!std::isinf(big.depth[size_t(y * big.w + x)])) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        // Nothing was drawn, so there is no extent to fit and no picture is written.
        if (x1 < 0) return false;
        const float taken = float(std::max(x1 - x0 + 1, y1 - y0 + 1)) / float(big.w);
        // Size on screen goes roughly with 1 / distance: a part taking 0.6 of the picture is
        // brought to 0.6 / 0.9 = 0.67 of the distance. This is done only after the first pass; the
        // second pass's image is the one kept.
        if (pass == 0) distance *= taken / 0.9f;
    }
    std::vector<unsigned char> rgba(size_t(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float rgb[3] = {0, 0, 0}, covered = 0;
            for (int sy = 0; sy < k; ++sy)
                for (int sx = 0; sx < k; ++sx) {
                    const size_t i = size_t((y * k + sy) * big.w + x * k + sx);
                    if (std::isinf(big.depth[i])) continue;
                    // Only drawn samples enter the colour average, so the black background doesn't
                    // darken the edges. With 4 of 16 covered, the colour is the mean of those 4
                    // and alpha is 63.
                    covered += 1;
                    for (int c = 0; c < 3; ++c) rgb[c] += big.rgb[i * 3 + size_t(c)];
                }
            unsigned char* out = &rgba[size_t((y * size + x) * 4)];
            for (int c = 0; c < 3; ++c)
                out[c] = covered > 0 ? static_cast<unsigned char>(rgb[c] / covered) : 0;
            out[3] = static_cast<unsigned char>(covered * 255 / float(k * k));
        }
    return stbi_write_png(file.string().c_str(), size, size, 4, rgba.data(), size * 4) != 0;
}

// Numbers the pictures by the parts' order in each file and stops at the first failure, leaving
// those already written.
bool Thumbnails(const std::filesystem::path& models, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    const struct {
        const char* file;
        const char* name;
        glm::vec3 dir;  // toward the eye: spoilers from behind and above, scoops from ahead
    } kinds[] = {{"Spoilers.glb", "spoiler_", {1.0f, 0.5f, -0.55f}},
                 {"Scoops.glb", "scoop_", {0.75f, 0.65f, 1.0f}}};
    for (const auto& kind : kinds) {
        tinygltf::Model parts;
        if (!Load((models / kind.file).string(), parts)) return false;
        for (size_t i = 0; i < parts.scenes[0].nodes.size(); ++i)
            if (!Thumbnail(parts, i, kind.dir, dir / (kind.name + std::to_string(i) + ".png")))
                return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = "assets/models";
    std::optional<std::filesystem::path> preview, thumbs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last, without its folder, fails this test and ends in the usage message,
        // because it also starts with a dash. If several output folders are given, the last one
        // counts.
        if (a == "--preview" && i + 1 < argc) {
            preview = argv[++i];
        } else if (a == "--thumbs" && i + 1 < argc) {
            thumbs = argv[++i];
        } else if (!a.empty() && a[0] != '-') {
            out = a;
        } else {
            std::fprintf(stderr, "usage: gen_cars [OUTDIR] [--preview DIR] [--thumbs DIR]\n");
            return 2;
        }
    }
    std::filesystem::create_directories(out);
    const auto cars = Cars();
    uintmax_t total = 0;
    // Stops at the first file that can't be written; cars saved before it stay on disk.
    for (const auto& c : cars) {
        const Built b = BuildCar(c);
        const auto path = (out / (c.name + ".glb")).string();
        if (!WriteGlb(b.scene, path)) {
            std::fprintf(stderr, "gen_cars: cannot write %s\n", path.c_str());
            return 1;
        }
        const auto bytes = std::filesystem::file_size(path);
        total += bytes;
        std::printf("%-12s %6zu triangles %8ju bytes\n", (c.name + ".glb").c_str(), b.triangles,
                    bytes);
    }
    std::printf("cars together %ju bytes\n", total);
    // The array builds all three item scenes before the first is written.
    const std::pair<const char*, SceneDef> items[] = {{"Rims.glb", BuildRims()},
                                                      {"Spoilers.glb", BuildSpoilers()},
                                                      {"Scoops.glb", BuildScoops()}};
    for (const auto& [file, scene] : items) {
        const auto path = (out / file).string();
        if (!WriteGlb(scene, path)) {
            std::fprintf(stderr, "gen_cars: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-12s %8ju bytes\n", file, std::filesystem::file_size(path));
    }
    // Both picture steps read the models back from `out`, so they come after every write.
    // Thumbnails are skipped when the preview fails.
    if (preview && !Preview(out, *preview, cars)) {
        std::fprintf(stderr, "gen_cars: preview failed\n");
        return 1;
    }
    if (thumbs && !Thumbnails(out, *thumbs)) {
        std::fprintf(stderr, "gen_cars: thumbnails failed\n");
        return 1;
    }
    return 0;
}
