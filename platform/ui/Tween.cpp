/*
 * Plays an animation as a progress value: Update turns elapsed time into cycles, Evaluate bends
 * the fraction of a cycle into eased progress, and Apply blends from and to by it and writes the
 * result to the object. Play rewinds and may be called again at any time. With a positive
 * duration, only a Once tween ends by itself; the looping kinds run until Stop or Complete.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace sc {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float pi = std::numbers::pi_v<float>;
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::OutElastic:
            // At 1 the formula would still be about 0.0005 off, so the ends are returned exactly.
            if (t <= 0 || t >= 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * pi / 3)) + 1;
        case Ease::OutBounce: {
            constexpr float n = 7.5625f, d = 2.75f;
            // The same parabola as the first fall, moved to centre / d with its lowest point at
            // top. The second arc starts at 1, dips to 0.75 and returns to 1, so the pieces join
            // without a jump.
            auto arc = [&](float centre, float top) {
                return n * (t - centre / d) * (t - centre / d) + top;
            };
            if (t < 1 / d) return n * t * t;
            if (t < 2 / d) return arc(1.5f, 0.75f);
            if (t < 2.5f / d) return arc(2.25f, 0.9375f);
            return arc(2.625f, 0.984375f);
        }
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1) / 2;
    }
    return t;
}

void Tween::Start() {
    // A tween already started by a Play call before Start is not rewound.
    if (playOnStart && !playing_) Play();
}

void Tween::Play() {
    playing_ = true;
    elapsed_ = 0;
    Apply(0);
}

void Tween::Stop() {
    playing_ = false;
}

void Tween::Complete() {
    playing_ = false;
    Apply(1);
}

void Tween::Update() {
    if (!playing_) return;
    elapsed_ += engine().time.deltaTime;
    double t = elapsed_ - delay;
    // Still in the delay: the start value written by Play stands.
    if (t < 0) return;
    if (duration <= 0) {
        Complete();
        return;
    }
    double cycles = t / duration;
    if (loop == TweenLoop::Once) {
        if (cycles >= 1) {
            // Finishing before the event lets a handler call Play again without its restart being
            // overwritten.
            Complete();
            onComplete.Invoke();  // an animation's end may start the next step (the splash's load)
            return;
        }
        Apply(Evaluate(ease, static_cast<float>(cycles)));
        return;
    }
    // At 1.25 cycles whole is 1 and part is 0.25; Restart eases 0.25, PingPong eases 0.75 on its
    // way back.
    double whole = std::floor(cycles);
    float part = static_cast<float>(cycles - whole);
    // Ping-pong runs back on odd cycles, along the same curve mirrored in time.
    if (loop == TweenLoop::PingPong && static_cast<int64_t>(whole) % 2 == 1) part = 1 - part;
    Apply(Evaluate(ease, part));
}

void Tween::Apply(float e) {
    // Progress outside 0..1 is not clamped, so Back and Elastic curves can pass the end values.
    glm::vec3 v = from + (to - from) * e;
    switch (kind) {
        case TweenKind::Move:
            if (auto* rt = gameObject().GetComponent<RectTransform>())
                rt->anchoredPosition = glm::vec2(v);
            break;
        case TweenKind::Scale:
            transform().SetLocalScale(v);
            break;
        case TweenKind::Fade:
            if (Graphic* g = target.get()) {
                g->color.a = v.x;
            } else {
                for (auto& c : gameObject().components())
                    if (auto* graphic = dynamic_cast<Graphic*>(c.get())) graphic->color.a = v.x;
            }
            break;
    }
}

}  // namespace sc
