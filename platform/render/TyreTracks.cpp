/*
 * Turns the slide of each wheel into skid-mark strips and smoke puffs, and these into triangles.
 * Tyre and SmokeFrom keep a Trail per wheel between calls: the last joint of its mark and the
 * fraction of a puff still owed. Finished strips and puffs go into two rings, stamped with game
 * time. Update moves the puffs, while AppendTriangles works out size and opacity from age, so
 * expired entries are passed over rather than removed and stay until a newer one overwrites them.
 */
#include "platform/render/TyreTracks.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace sc {

namespace {
constexpr float kMarkStep = 0.3f;      // m between a mark's joints
constexpr float kMarkLift = 0.025f;    // m above the road, clear of its depth
constexpr float kSlideForMark = 0.3f;  // the slide at which a tyre starts marking
constexpr float kSlideForSmoke = 0.55f;
}  // namespace

float TyreTracks::Now() const {
    return static_cast<float>(engine().time.time);
}

// With markSeconds 30 and markOpacity 0.55, a full-strength mark 15 s old gives 0.55 * 1 * 0.5 =
// 0.275. A negative age counts as 0, so opacity never rises above its starting value.
float TyreTracks::MarkOpacity(const Segment& s, float now) const {
    const float age = now - s.born;
    if (markSeconds <= 0 || age >= markSeconds) return 0;
    return markOpacity * s.strength * (1.0f - std::max(age, 0.0f) / markSeconds);
}

void TyreTracks::Tyre(int wheel, glm::vec3 contact, glm::vec3 side, glm::vec3 up, float slide) {
    if (wheel < 0 || wheel >= kWheels) return;
    Trail& t = trails_[static_cast<size_t>(wheel)];
    if (slide < kSlideForMark) {
        t.on = false;
        return;
    }
    const glm::vec3 at = contact + up * kMarkLift, half = side * (markWidth * 0.5f);
    const glm::vec3 left = at - half, right = at + half;
    if (!t.on) {
        // The first sliding call only sets a joint; a strip needs two. The whole Trail is
        // replaced, so smokeDue is handed over by hand to keep the puff fraction.
        t = {true, left, right, t.smokeDue};
        return;
    }
    const glm::vec3 mid = (t.left + t.right) * 0.5f;
    const float moved = glm::length(at - mid);
    // The old joint stays put, so small steps add up until they reach 0.3 m.
    if (moved < kMarkStep) return;
    // A jump or a teleport is no skid: start afresh rather than draw a strip across.
    if (moved < kMarkStep * 8) {
        // A slide of 0.3 starts at 0.25, 0.65 gives 0.75, and from 0.825 up the clamp holds it at
        // 1.
        const float strength =
            std::clamp((slide - kSlideForMark) / (1.0f - kSlideForMark) + 0.25f, 0.0f, 1.0f);
        marks_.Add({t.left, t.right, left, right, Now(), strength});
    }
    // The joint moves even when a leap of 2.4 m or more drew no strip, so the next strip starts at
    // the new place.
    t.left = left;
    t.right = right;
}

void TyreTracks::Puff(glm::vec3 at, glm::vec3 velocity, float amount) {
    puffs_.Add({at, velocity, Now(), std::clamp(amount, 0.0f, 1.0f)});
}

void TyreTracks::SmokeFrom(int wheel, glm::vec3 at, glm::vec3 velocity, float slide, float dt) {
    if (wheel < 0 || wheel >= kWheels) return;
    Trail& t = trails_[static_cast<size_t>(wheel)];
    if (slide < kSlideForSmoke || dt <= 0) {
        t.smokeDue = 0;
        return;
    }
    const float amount = (slide - kSlideForSmoke) / (1.0f - kSlideForSmoke);
    // At full slide and dt 0.02 this adds 26 * 0.02 = 0.52 puffs: none comes in the first frame,
    // one in the second, and 0.04 is carried on.
    t.smokeDue += smokePerSecond * dt * (0.3f + 0.7f * amount);
    for (; t.smokeDue >= 1.0f; t.smokeDue -= 1.0f) Puff(at, velocity, 0.4f + 0.6f * amount);
}

void TyreTracks::Update() {
    // Puffs drift: slowed by the air, rising as they warm it.
    const float dt = engine().time.deltaTime;
    if (dt <= 0) return;
    // An exponential in dt slows the puffs equally over a second at any frame rate.
    const float drag = std::exp(-2.5f * dt);
    for (size_t i = 0; i < puffs_.size(); ++i) {
        Smoke& p = puffs_[i];
        p.velocity = p.velocity * drag + glm::vec3(0, 0.6f * dt, 0);
        p.position += p.velocity * dt;
    }
}

void TyreTracks::AppendTriangles(std::vector<render::EffectVertex>& marks,
                                 std::vector<render::EffectVertex>& smoke, glm::vec3 cameraRight,
                                 glm::vec3 cameraUp) const {
    const float now = Now();
    for (size_t i = 0; i < marks_.size(); ++i) {
        const Segment& s = marks_[i];
        const float a = MarkOpacity(s, now);
        if (a <= 0.004f) continue;
        const glm::vec4 c(0.06f, 0.06f, 0.065f, a);
        const glm::vec2 uv(0);
        marks.insert(marks.end(), {{s.fromLeft, uv, c},
                                   {s.toLeft, uv, c},
                                   {s.toRight, uv, c},
                                   {s.fromLeft, uv, c},
                                   {s.toRight, uv, c},
                                   {s.fromRight, uv, c}});
    }
    for (size_t i = 0; i < puffs_.size(); ++i) {
        const Smoke& p = puffs_[i];
        const float life = std::clamp((now - p.born) / std::max(smokeSeconds, 0.01f), 0.0f, 1.0f);
        if (life >= 1.0f) continue;
        const float size = 0.35f + 1.9f * std::sqrt(life);
        // Fades in over the first twelfth of the life, so a puff does not pop into view.
        const float a = 0.5f * p.amount * (1.0f - life) * std::min(1.0f, life * 12.0f);
        const glm::vec3 r = cameraRight * size, u = cameraUp * size;
        const glm::vec4 c(0.86f, 0.86f, 0.88f, a);
        const glm::vec3 q[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                                p.position - r + u};
        const glm::vec2 uv[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k : {0, 1, 2, 0, 2, 3}) smoke.push_back({q[k], uv[k], c});
    }
}

}  // namespace sc
