/*
 * Draws a round map of the ground about the player's car, with roads, mission areas, speed
 * cameras, a north mark and an arrow for the car. Bake flattens roads and missions into world
 * shapes once, and LateUpdate keeps the map's centre and its two axes up to date. Drawing then
 * takes each position through three spaces: world ground, map metres with the centre at the
 * origin, and screen pixels. Shapes are clipped to the rim in map metres, while markers are kept
 * or dropped by their single point.
 */
#include "hud/Minimap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "hud/DrivenCar.h"
#include "modes/DestructionMissionSettings.h"
#include "modes/SpeedCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"
#include "props/RoadRespawn.h"

namespace sc {

namespace {

// The rim is a polygon standing in for a circle; each of its sides spans 7.5 degrees.
constexpr int kRimSides = 48;

// Drops the height, so the `y` of a ground point is the world's z.
glm::vec2 Ground(glm::vec3 p) {
    return {p.x, p.z};
}

// Positive when `b` points to the left of `a`, which is the inner side of an anticlockwise edge.
float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

void Minimap::Start() {
    if (SaveStore* store = engine().store())
        northUp = keys::IsSet(store->ReadInt(keys::MinimapNorthUp));
    Bake();
    // Sets the centre and the axes now, so they are right even before the first regular late
    // update.
    LateUpdate();
}

// The lists are cleared first, so this can run again. It has to when the roads, the missions,
// `range`, `roadWidth` or `areaMargin` change, since drawing uses the stored results.
void Minimap::Bake() {
    baked_ = true;
    RoadRespawn* network = roadNetwork.get();
    if (!network)
        engine().ForEachActive<RoadRespawn>([&network](RoadRespawn& r) {
            if (!network) network = &r;
        });
    roads_.clear();
    const float half = std::max(roadWidth, 0.0f) * 0.5f;
    if (network)
        for (const glm::vec4& r : network->roads) {
            // Each road is one segment, with its first end in x and y and its second in z and w.
            const glm::vec2 a{r.x, r.y}, b{r.z, r.w};
            const glm::vec2 along = b - a;
            const float length = glm::length(along);
            // Written as a negated test so that a NaN length is skipped too; a segment of no
            // length has no direction to widen across.
            if (!(length > 1e-3f) || !std::isfinite(length)) continue;
            // A road from (0, 0) to (10, 0) with width 4 gets the side (0, 2), and so the corners
            // (0, 2), (10, 2), (10, -2) and (0, -2).
            const glm::vec2 side = glm::vec2(-along.y, along.x) / length * half;
            roads_.push_back({a + side, b + side, b - side, a - side});
        }

    areas_.clear();
    for (const Ref<DestructionMissionSettings>& m : missions) {
        const DestructionMissionSettings* mission = m.get();
        if (!mission) continue;
        Area area;
        bool any = false;
        for (const Ref<GameObject>& o : mission->glassModels) {
            const GameObject* object = o.get();
            if (!object) continue;
            const glm::vec2 p = Ground(object->transform().position());
            // The first object found starts the box; growing it from the initial values could
            // stretch the area to a place with no object.
            area.lo = any ? glm::min(area.lo, p) : p;
            area.hi = any ? glm::max(area.hi, p) : p;
            any = true;
            area.objects.push_back(o);
        }
        // A mission without a single live object has no place on the map, so it gets neither an
        // area nor a marker.
        if (!any) continue;
        area.lo -= glm::vec2(areaMargin);
        area.hi += glm::vec2(areaMargin);
        areas_.push_back(std::move(area));
    }

    rim_.clear();
    // With `rim_` left empty Clip returns nothing, so the roads and areas gathered above are not
    // drawn.
    if (!(range > 0) || !std::isfinite(range)) return;  // no map to draw
    for (int i = 0; i < kRimSides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kRimSides;
        rim_.push_back(glm::vec2(std::cos(a), std::sin(a)) * range);  // anticlockwise
    }
}

// A car assigned to the map takes precedence over the one being driven.
GameObject* Minimap::Car() const {
    if (GameObject* c = car.get()) return c;
    return DrivenCarObject(engine());
}

void Minimap::LateUpdate() {
    // With no active car the map stays at its last centre and heading.
    if (const GameObject* c = Car(); c && c->activeInHierarchy()) {
        centre_ = Ground(c->transform().position());
        // A car on its side or nose keeps the heading it last had.
        const glm::vec2 f = Ground(c->transform().forward());
        if (glm::length(f) > 0.1f) heading_ = glm::normalize(f);
    }
    if (northUp) {
        up_ = {0, 1};
        right_ = {1, 0};
    } else {
        up_ = heading_;
        // A quarter turn clockwise from the heading: facing (0, 1) gives (1, 0), and facing (1, 0)
        // gives (0, -1).
        right_ = {heading_.y, -heading_.x};  // +x is to the right of +z
    }
}

void Minimap::ToggleNorthUp() {
    northUp = !northUp;
    if (SaveStore* store = engine().store()) store->WriteInt(keys::MinimapNorthUp, northUp ? 1 : 0);
    // Brings the axes in line with the new setting at once, without waiting for the next frame.
    LateUpdate();
}

// Projects a ground offset onto the map's axes. With the car heading (1, 0), a point 5 metres
// ahead has the offset (5, 0) and comes out as (0, 5), straight above the centre.
glm::vec2 Minimap::ToMap(glm::vec2 offset) const {
    return {glm::dot(offset, right_), glm::dot(offset, up_)};
}

std::optional<glm::vec2> Minimap::MapPoint(glm::vec3 world) const {
    const glm::vec2 m = ToMap(Ground(world) - centre_);
    // A point exactly at `range` is kept, and the negated test drops a NaN distance.
    if (!(glm::length(m) <= range)) return std::nullopt;
    return m;
}

float Minimap::arrowDegrees() const {
    // When the map turns with the car, the heading is up by definition.
    if (!northUp) return 0;
    // The arguments are x first, so the angle runs clockwise from north: a heading of (1, 0) gives
    // 90.
    return glm::degrees(std::atan2(heading_.x, heading_.y));
}

namespace {
// How far a convex polygon comes to the map's centre: 0 when it covers it.
float NearestToCentre(const std::vector<glm::vec2>& polygon) {
    float nearest = std::numeric_limits<float>::infinity();
    bool left = false, right = false;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const glm::vec2 ab = b - a;
        // Tells which side of this edge the centre lies on. In a convex polygon the centre is
        // inside unless it is to the left of one edge and to the right of another, so the winding
        // does not matter.
        const float c = Cross(ab, -a);
        left = left || c > 0;
        right = right || c < 0;
        const float len2 = glm::dot(ab, ab);
        // Clamped to the edge's ends, so the distance is to the segment and not to the endless
        // line; an edge of no length counts as its first point.
        const float t = len2 > 0 ? glm::clamp(glm::dot(-a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        nearest = std::min(nearest, glm::length(a + ab * t));
    }
    return left && right ? nearest : 0.0f;
}
}  // namespace

// Sutherland-Hodgman against the rim, which is convex and anticlockwise. Most shapes lie wholly
// outside the rim or wholly inside it, and most of the rim's edges miss the rest.
std::vector<glm::vec2> Minimap::Clip(const std::vector<glm::vec2>& polygon) const {
    if (rim_.empty() || polygon.size() < 3) return {};
    // Measured to the edges as well as the corners, since a long road can cross the map with both
    // ends far outside it.
    if (NearestToCentre(polygon) > range) return {};
    // The rim comes nearest to the centre at the middle of its sides. For a range of 100 that is
    // about 99.79, and a shape whose corners all lie within that needs no cutting.
    const float inscribed = range * std::cos(3.14159265f / kRimSides);
    if (std::all_of(polygon.begin(), polygon.end(),
                    [inscribed](glm::vec2 p) { return glm::length(p) <= inscribed; }))
        return polygon;
    std::vector<glm::vec2> out = polygon, in;
    for (size_t e = 0; e < rim_.size() && !out.empty(); ++e) {
        const glm::vec2 e0 = rim_[e], e1 = rim_[(e + 1) % rim_.size()];
        const glm::vec2 edge = e1 - e0;
        // An edge with the whole shape on its inner side removes nothing, so the points stay as
        // they are.
        if (std::all_of(out.begin(), out.end(),
                        [&](glm::vec2 p) { return Cross(edge, p - e0) >= 0; }))
            continue;
        in.swap(out);
        out.clear();
        for (size_t i = 0; i < in.size(); ++i) {
            const glm::vec2 p = in[i], q = in[(i + 1) % in.size()];
            const float dp = Cross(edge, p - e0), dq = Cross(edge, q - e0);
            if (dp >= 0) out.push_back(p);
            // Where a side crosses the edge, the crossing point is added. Distances of 3 and -1
            // put it 3 / 4 of the way from `p` to `q`. The two differ in sign here, so the divisor
            // is not zero.
            if ((dp >= 0) != (dq >= 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
        }
    }
    // What is left may be a mere touch of the rim, which has no surface to fill.
    if (out.size() < 3) out.clear();
    return out;
}

std::vector<std::vector<glm::vec2>> Minimap::RoadShapes() const {
    std::vector<std::vector<glm::vec2>> shapes;
    std::vector<glm::vec2> moved;
    for (const auto& strip : roads_) {
        moved.clear();
        // Clipping is done after the turn into map space, because the rim is centred on the origin
        // there.
        for (glm::vec2 p : strip) moved.push_back(ToMap(p - centre_));
        if (auto cut = Clip(moved); !cut.empty()) shapes.push_back(std::move(cut));
    }
    return shapes;
}

namespace {
// One object still active is enough, so an area counts as done only when all its objects are gone
// or switched off.
bool Whole(const std::vector<Ref<GameObject>>& objects) {
    return std::any_of(objects.begin(), objects.end(), [](const Ref<GameObject>& o) {
        const GameObject* g = o.get();
        return g && g->activeSelf();
    });
}
}  // namespace

// `done` gains one entry for each shape returned, not for each area, so the two lists match by
// index. Entries are appended, so the caller passes an empty list.
std::vector<std::vector<glm::vec2>> Minimap::AreaShapes(std::vector<bool>* done) const {
    std::vector<std::vector<glm::vec2>> shapes;
    for (const Area& a : areas_) {
        // The corners go round the box in order, as Clip needs; the box may stand at an angle once
        // the map turns.
        std::vector<glm::vec2> corners = {
            ToMap(a.lo - centre_), ToMap(glm::vec2(a.hi.x, a.lo.y) - centre_),
            ToMap(a.hi - centre_), ToMap(glm::vec2(a.lo.x, a.hi.y) - centre_)};
        if (auto cut = Clip(corners); !cut.empty()) {
            shapes.push_back(std::move(cut));
            if (done) done->push_back(!Whole(a.objects));
        }
    }
    return shapes;
}

std::vector<Minimap::Marker> Minimap::Markers() const {
    std::vector<Marker> out;
    for (const Area& a : areas_) {
        // The marker follows the middle of the area, so an area reaching over the rim can be drawn
        // without its marker.
        const glm::vec2 mid = (a.lo + a.hi) * 0.5f;
        if (auto at = MapPoint({mid.x, 0, mid.y}))
            out.push_back(
                {Whole(a.objects) ? Marker::Kind::Mission : Marker::Kind::MissionDone, *at});
    }
    // A camera that paid has its object put away, so only armed ones are in the index.
    engine().ForEachActive<SpeedCamera>([&](SpeedCamera& cam) {
        if (auto at = MapPoint(cam.transform().position()))
            out.push_back({Marker::Kind::Camera, *at});
    });
    return out;
}

void Minimap::DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) {
    if (!baked_) return;
    const float radius = std::min(rect.w, rect.h) * 0.5f;
    if (!(radius > 1) || !(range > 0)) return;
    const glm::vec2 mid{rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f};
    const float perMetre = radius / range;
    // Screen y grows downwards, so the map's y is subtracted. With a range of 100 and a radius of
    // 50 pixels, the map point (20, 40) lands 10 pixels right of the middle and 20 above it.
    auto screen = [&](glm::vec2 m) {
        return glm::vec2(mid.x + m.x * perMetre, mid.y - m.y * perMetre);
    };
    // The shapes are convex, as FillConvex needs: strips and boxes start so, and clipping against
    // a convex rim keeps them so.
    auto fill = [&](const std::vector<glm::vec2>& shape, glm::vec4 color) {
        std::vector<glm::vec2> pts;
        pts.reserve(shape.size());
        for (glm::vec2 m : shape) pts.push_back(screen(m));
        painter.FillConvex(pts.data(), static_cast<int>(pts.size()), color);
    };
    auto dot = [&](glm::vec2 at, float r, glm::vec4 color) {
        // A square whose corner radius is half its side comes out as a disc.
        painter.FillRect({at.x - r, at.y - r, 2 * r, 2 * r}, color, r);
    };
    const render::Rect disc{mid.x - radius, mid.y - radius, 2 * radius, 2 * radius};

    // Later calls paint over earlier ones, so the order is background, areas, roads, markers,
    // north, car and frame.
    painter.FillRect(disc, {0.1f, 0.15f, 0.13f, 0.93f}, radius);
    std::vector<bool> done;
    const auto areas = AreaShapes(&done);
    for (size_t i = 0; i < areas.size(); ++i)
        fill(areas[i], done[i] ? glm::vec4(0.55f, 0.55f, 0.55f, 0.35f)
                               : glm::vec4(0.95f, 0.76f, 0.2f, 0.45f));
    for (const auto& road : RoadShapes()) fill(road, {0.86f, 0.88f, 0.9f, 0.95f});

    for (const Marker& m : Markers()) {
        const glm::vec2 at = screen(m.at);
        switch (m.kind) {
            case Marker::Kind::Camera:
                dot(at, 6.5f * scale, {1, 1, 1, 1});
                dot(at, 4.5f * scale, {0.86f, 0.18f, 0.15f, 1});
                break;
            case Marker::Kind::Mission:
                dot(at, 6 * scale, {0.12f, 0.1f, 0.02f, 1});
                dot(at, 4 * scale, {1, 0.82f, 0.25f, 1});
                break;
            case Marker::Kind::MissionDone:
                dot(at, 4 * scale, {0.6f, 0.6f, 0.6f, 1});
                break;
        }
    }

    // North on the rim, which moves round it while the map turns.
    const glm::vec2 north = ToMap({0, 1});
    // The axes are at right angles and of length 1, so `north` keeps length 1 and the mark sits on
    // the rim. With the car heading (1, 0) it becomes (-1, 0), the left edge of the map.
    const glm::vec2 n = screen(north * range);
    dot(n, 10 * scale, {0.05f, 0.07f, 0.1f, 0.9f});
    painter.TextBold({n.x - 10 * scale, n.y - 10 * scale, 20 * scale, 20 * scale}, "N", 15 * scale,
                     {1, 0.9f, 0.45f, 1}, render::TextAlign::Center, render::TextVAlign::Middle);

    // The car: an arrow in the middle, turned as the car heads on the screen.
    const float a = glm::radians(arrowDegrees());
    // The cosine is negated for the screen's downward y: 0 degrees gives (0, -1), up the screen,
    // and 90 gives (1, 0), to the right.
    const glm::vec2 fwd{std::sin(a), -std::cos(a)}, side{-fwd.y, fwd.x};
    const float size = 11 * scale;
    const glm::vec2 tip = mid + fwd * size, back = mid - fwd * size * 0.7f;
    const glm::vec2 body[3] = {tip, back + side * size * 0.75f, back - side * size * 0.75f};
    // Outlined by a larger dark copy beneath; a dark wedge cut into its back makes the notch.
    const float grow = 1.4f;
    const glm::vec2 outline[3] = {mid + fwd * size * grow,
                                  mid - fwd * size * 0.7f * grow + side * size * 0.75f * grow,
                                  mid - fwd * size * 0.7f * grow - side * size * 0.75f * grow};
    // Its point reaches forward into the body, and its base lies 2 pixels behind the body's back,
    // so no sliver of the body is left there.
    const glm::vec2 notch[3] = {mid - fwd * size * 0.3f, back + side * size * 0.5f - fwd * 2.0f,
                                back - side * size * 0.5f - fwd * 2.0f};
    painter.FillConvex(outline, 3, {0.05f, 0.07f, 0.1f, 0.9f});
    painter.FillConvex(body, 3, {0.3f, 0.85f, 1, 1});
    painter.FillConvex(notch, 3, {0.05f, 0.07f, 0.1f, 1});

    // Drawn last, so the ring covers the straight sides of the clipped shapes along the rim.
    painter.FrameRect(disc, {1, 1, 1, 0.85f}, 3 * scale, radius);
}

}  // namespace sc
