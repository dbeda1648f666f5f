/*
 * Checks the car's position every frame and, when it has left the world, moves it to the closest
 * point on a road segment. Update decides between staying quiet, warning and calling Respawn;
 * `outsideFor` carries the time spent outside from one frame to the next. Respawn picks a starting
 * point and direction, and NearestRoadPoint turns them into the final pose.
 */
#include "props/RoadRespawn.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "modes/GameplayManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "props/MovePlayer.h"

namespace sc {

// While `car` is unset each call asks the manager again, so a player car that appears late is
// still picked up.
GameObject* RoadRespawn::Car() {
    if (!car)
        if (GameplayManager* gm = GameplayManager::instance.get()) car = gm->PlayerCar;
    return car.get();
}

bool RoadRespawn::OutOfWorld(glm::vec3 p) const {
    // A NaN pose (a body blown apart) counts as out, so it is put back too.
    return !(p.y >= minHeight) || !(std::abs(p.x) <= worldExtent) ||
           !(std::abs(p.z) <= worldExtent);
}

// Projects the position onto each segment in the ground plane. For road [0, 0, 100, 0] and a car
// at x 30, z 5, t is 3000 / 10000 = 0.3, the point is (30, 0) and d2 is 25. `out` stays untouched
// when false is returned.
bool RoadRespawn::NearestRoadPoint(glm::vec3 position, glm::vec3 forward, Placement& out) const {
    const glm::vec2 at{position.x, position.z};
    float best = std::numeric_limits<float>::infinity();
    bool found = false;
    for (const glm::vec4& r : roads) {
        const glm::vec2 a{r.x, r.y}, b{r.z, r.w};
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        if (!(len2 > 1e-6f) || !std::isfinite(len2)) continue;  // a point is no road
        const float t = glm::clamp(glm::dot(at - a, ab) / len2, 0.0f, 1.0f);
        const glm::vec2 p = a + ab * t;
        const float d2 = glm::dot(at - p, at - p);
        // On a tie the earlier road wins, and a NaN distance is never accepted.
        if (!(d2 < best)) continue;
        best = d2;
        found = true;
        glm::vec2 dir = ab / std::sqrt(len2);
        if (dir.x * forward.x + dir.y * forward.z < 0) dir = -dir;
        out.heading = {dir.x, 0, dir.y};
        out.position = {p.x, spawnHeight, p.y};
    }
    if (!found) return false;
    // The right of the heading: +x is to the right of +z.
    out.position += glm::vec3(out.heading.z, 0, -out.heading.x) * laneOffset;
    return true;
}

// With `worldExtent` 500, a car at x 480, z -100 is 20 inside.
float RoadRespawn::InsideBy(glm::vec3 p) const {
    return worldExtent - std::max(std::abs(p.x), std::abs(p.z));
}

void RoadRespawn::Warn(const std::string& text) {
    if (Text* t = warningText.get(); t && t->text != text) t->text = text;
    if (GameObject* w = warning.get(); w && w->activeSelf() != !text.empty())
        w->SetActive(!text.empty());
}

void RoadRespawn::Update() {
    GameObject* c = Car();
    if (!c || !c->activeInHierarchy()) {
        Warn("");
        return;
    }
    const glm::vec3 p = c->transform().position();
    // Fallen through, or a pose blown apart: nowhere to drive back from.
    const bool lost = !(p.y >= minHeight) || !std::isfinite(p.x) || !std::isfinite(p.z);
    const float inside = InsideBy(p);
    if (!lost && inside >= 0) {
        outsideFor = 0;
        Warn(inside < warnDistance ? "TURN BACK: the city ends here" : "");
        return;
    }
    if (!lost) outsideFor += engine().time.deltaTime;
    if (lost || outsideFor >= outsideSeconds) {
        Respawn();
        Warn("");
        return;
    }
    // Rounded up: with a limit of 3 s, 0.5 s outside shows 3 and 2.1 s shows 1.
    const int left = static_cast<int>(std::ceil(outsideSeconds - outsideFor));
    Warn("Leaving the city: back on the road in " + std::to_string(std::max(left, 1)));
}

void RoadRespawn::Respawn() {
    GameObject* c = Car();
    if (!c) return;
    Transform& t = c->transform();
    glm::vec3 pos = t.position();
    glm::vec3 fwd = t.forward();
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z)) pos = {0, 0, 0};
    if (!std::isfinite(fwd.x) || !std::isfinite(fwd.z)) fwd = {0, 0, 1};
    // Brought back from the edge: well inside it, facing away from it.
    const float margin = worldExtent - warnDistance - 10;
    // std::clamp needs its low bound no higher than its high one, hence margin > 0. With the
    // defaults margin is 450: a car at x 495 facing +x starts its search from x 450 and is turned
    // to face -x.
    if (margin > 0 && InsideBy(pos) < warnDistance + 10) {
        const glm::vec3 inside{std::clamp(pos.x, -margin, margin), pos.y,
                               std::clamp(pos.z, -margin, margin)};
        if (glm::dot(fwd, pos - inside) > 0) fwd = -fwd;
        pos = inside;
    }
    Placement p;
    // Without a usable road nothing changes, and `outsideFor` keeps its value, so Update tries
    // again next frame.
    if (!NearestRoadPoint(pos, fwd, p)) return;
    if (t.parent()) MovePlayer::Reparent(*c, nullptr);  // off whatever platform it rode
    t.SetPosition(p.position);
    t.SetRotation(Transform::LookRotation(p.heading));
    if (Rigidbody* rb = c->GetComponent<Rigidbody>()) {
        rb->SetVelocity(glm::vec3(0));
        rb->SetAngularVelocity(glm::vec3(0));
    }
    if (CarController* cc = c->GetComponent<CarController>()) cc->ResetMotion();
    outsideFor = 0;
    ++respawnCount;
}

}  // namespace sc
