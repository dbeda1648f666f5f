/*
 * Works in two steps per frame: LateUpdate finds the next goal and stores the distance, the
 * compass angle and, if the goal projects inside the window, a pixel position; DrawUi only paints
 * what is stored. LateUpdate clears hasGoal and onScreen_ before anything else, so an early return
 * leaves no stale goal to draw. NextGoal keeps no state and can be asked on its own.
 */
#include "hud/WayMarker.h"

#include <cmath>
#include <limits>
#include <string>

#include "hud/DrivenCar.h"
#include "modes/ParkingFinishPoint.h"
#include "modes/ParkingGameplay.h"
#include "modes/StuntLevel.h"
#include "modes/StuntsFinishPoint.h"
#include "modes/StuntsGameplay.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Render.h"

namespace sc {

namespace {

// The middle of a volume: its object's pose with the collider's centre.
glm::vec3 VolumeCentre(const Component& c) {
    const Transform& t = c.transform();
    // The collider's centre is in the object's own space, so it goes through the transform to
    // reach the world; an object without a collider counts as its own position.
    if (const Collider* col = c.gameObject().GetComponent<Collider>())
        return t.TransformPoint(col->center);
    return t.position();
}

// The nearest to `from` of the active volumes of one kind (the level played holds the only
// active ones).
template <class T>
std::optional<glm::vec3> Nearest(const Engine& engine, glm::vec3 from) {
    // Stays empty when no such volume is active. Starting from infinity lets the first one win,
    // and the strict comparison keeps the earlier of two equally near.
    std::optional<glm::vec3> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    engine.ForEachActive<T>([&](T& v) {
        const glm::vec3 p = VolumeCentre(v);
        const float d = glm::length(p - from);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    });
    return best;
}

}  // namespace

std::optional<glm::vec3> WayMarker::NextGoal(const Engine& engine, glm::vec3 from) {
    StuntsGameplay* stunts = nullptr;
    engine.ForEachActive<StuntsGameplay>([&stunts](StuntsGameplay& g) { stunts = &g; });
    // An active stunt mode settles the answer here, so parking is looked at only when there is
    // none.
    if (stunts) {
        if (stunts->failed() || stunts->completed()) return std::nullopt;
        if (const StuntLevel* level = stunts->currentLevel()) {
            // Checkpoints are numbered by their place in the course's list.
            const int next = stunts->_firstCheckpointCollected ? level->_currentCheckpoint + 1 : 0;
            // Past the last checkpoint the search falls through to the finish: with 3 checkpoints
            // and _currentCheckpoint at 2, next is 3 and fails the test. The sign is tested before
            // the cast, since a negative int would turn into a huge size_t.
            if (next >= 0 && static_cast<size_t>(next) < level->_checkpoints.size())
                if (const GameObject* cp = level->_checkpoints[static_cast<size_t>(next)].get())
                    return cp->transform().position();
        }
        return Nearest<StuntsFinishPoint>(engine, from);
    }
    ParkingGameplay* parking = nullptr;
    engine.ForEachActive<ParkingGameplay>([&parking](ParkingGameplay& g) { parking = &g; });
    if (parking) {
        if (parking->completed()) return std::nullopt;
        return Nearest<ParkingFinishPoint>(engine, from);
    }
    return std::nullopt;
}

void WayMarker::LateUpdate() {
    hasGoal = false;
    onScreen_.reset();
    const GameObject* car = DrivenCarObject(engine());
    if (!car) return;
    const glm::vec3 from = car->transform().position();
    const std::optional<glm::vec3> next = NextGoal(engine(), from);
    if (!next) return;
    hasGoal = true;
    goal = *next;
    const glm::vec2 ground{goal.x - from.x, goal.z - from.z};
    distance = glm::length(ground);

    // Turned as the screen shows the world: the camera's heading, else the car's.
    Camera* cam = Camera::main(engine());
    const Transform& view = cam ? cam->transform() : car->transform();
    glm::vec2 ahead{view.forward().x, view.forward().z};
    // A camera looking straight down has almost no heading on the ground, and normalizing that
    // would give noise or NaN, so the car's heading stands in.
    if (glm::length(ahead) < 1e-3f)
        ahead = {car->transform().forward().x, car->transform().forward().z};
    if (glm::length(ahead) > 1e-3f && distance > 1e-3f) {
        ahead = glm::normalize(ahead);
        const glm::vec2 right{ahead.y, -ahead.x};  // +x is to the right of +z
        // The sideways part goes first in atan2, which makes the angle zero straight ahead and
        // positive to the right: looking along +z, an offset of (10, 10) gives 45 and (-10, 0)
        // gives -90.
        arrowDegrees = glm::degrees(std::atan2(glm::dot(ground, right), glm::dot(ground, ahead)));
    } else {
        arrowDegrees = 0;
    }

    if (!cam) return;
    const glm::vec3 local =
        cam->transform().InverseTransformPoint(goal + glm::vec3(0, markerHeight, 0));
    // Must come before the divisions by local.z: a goal behind the camera has a negative z and
    // would come out mirrored, as if it were in view.
    if (local.z < cam->nearClipPlane) return;
    const glm::vec2 window = engine().screenSize;
    const float tanHalf = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const float aspect = window.y > 0 ? window.x / window.y : 1.0f;
    // The field of view is vertical, so only x is divided by the aspect as well. At 60 degrees in
    // a 1600 x 800 window, a point at (10, 0, 20) gives x = 10 / (20 * 0.577 * 2), about 0.43,
    // which lands near pixel 1146.
    const glm::vec2 ndc{local.x / (local.z * tanHalf * aspect), local.y / (local.z * tanHalf)};
    if (std::abs(ndc.x) > 1 || std::abs(ndc.y) > 1) return;
    // Window pixels count down from the top, hence the flipped y: ndc y = 1 becomes pixel 0.
    onScreen_ = glm::vec2((ndc.x + 1) * 0.5f * window.x, (1 - ndc.y) * 0.5f * window.y);
}

void WayMarker::OnDisable() {
    hasGoal = false;
    onScreen_.reset();
}

void WayMarker::DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) {
    if (!hasGoal) return;
    const glm::vec4 gold{1, 0.8f, 0.2f, 1}, ink{0.06f, 0.08f, 0.12f, 0.85f};

    // The compass: a dark disc with the arrow turned toward the goal.
    const glm::vec2 c{rect.x + rect.w * 0.5f, rect.y + topMargin * scale};
    const float r = 30 * scale;
    painter.FillRect({c.x - r, c.y - r, 2 * r, 2 * r}, ink, r);
    const float a = glm::radians(arrowDegrees);
    // Screen y grows downward, so 0 degrees gives (0, -1), up, and 90 gives (1, 0), right. The
    // head and the stem are both built from these two directions and turn together.
    const glm::vec2 fwd{std::sin(a), -std::cos(a)}, side{-fwd.y, fwd.x};
    const float s = 20 * scale;
    const glm::vec2 head[3] = {c + fwd * s, c + side * s * 0.7f, c - side * s * 0.7f};
    const glm::vec2 stem[4] = {c + side * s * 0.28f, c + side * s * 0.28f - fwd * s * 0.8f,
                               c - side * s * 0.28f - fwd * s * 0.8f, c - side * s * 0.28f};
    painter.FillConvex(head, 3, gold);
    painter.FillConvex(stem, 4, gold);
    const std::string metres = std::to_string(static_cast<int>(std::lround(distance))) + " m";
    painter.FillRect({c.x - 38 * scale, c.y + r + 4 * scale, 76 * scale, 26 * scale}, ink,
                     8 * scale);
    painter.TextBold({c.x - 38 * scale, c.y + r + 4 * scale, 76 * scale, 26 * scale}, metres,
                     19 * scale, {1, 1, 1, 1}, render::TextAlign::Center,
                     render::TextVAlign::Middle);

    // Over the goal itself: a chevron pointing down at it, with a ring for the eye to find.
    // Not where the compass itself stands.
    if (onScreen_ && glm::length(*onScreen_ - c) > 3 * r) {
        const glm::vec2 p = *onScreen_;
        const float m = 16 * scale;
        // The corner radius equals half the side, which makes the square a ring, centred 2.2 m
        // above the goal's pixel. At scale 1 its lower edge is 19.2 pixels up, just clear of the
        // chevron's top at 17.6.
        painter.FrameRect({p.x - m, p.y - m - 2.2f * m, 2 * m, 2 * m}, gold, 4 * scale, m);
        const glm::vec2 tip[3] = {
            {p.x, p.y}, {p.x + m * 0.8f, p.y - m * 1.1f}, {p.x - m * 0.8f, p.y - m * 1.1f}};
        painter.FillConvex(tip, 3, gold);
    }
}

}  // namespace sc
