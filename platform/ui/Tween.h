#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

enum class TweenKind { Move, Scale, Fade };
// The usual easing curves, each mapping 0..1 onto 0..1 (Back and Elastic overshoot on the way).
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    OutElastic,
    OutBounce,
    InOutSine
};
enum class TweenLoop { Once, Restart, PingPong };

float Evaluate(Ease ease, float t);

// A prepared animation of its own object, started by Play(): the RectTransform's anchoredPosition
// (Move: from.xy to to.xy), the object's scale (Scale: xyz), or a graphic's opacity (Fade: x).
// The start value is applied at Play, so an entrance waits out its delay already in place.
class Tween : public Component {
  public:
    TweenKind kind = TweenKind::Move;
    glm::vec3 from{0, 0, 0};
    glm::vec3 to{0, 0, 0};
    float duration = 0.5f;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    TweenLoop loop = TweenLoop::Once;
    Ref<Graphic> target;  // Fade: this graphic; unset, every graphic on the object
    bool playOnStart = false;
    // Runs when a Once animation reaches its end by itself (not on Stop or Complete).
    Event onComplete;

    void Start() override;
    void Update() override;

    void Play();
    // Leaves the object where it is.
    void Stop();
    // Jumps to the end value.
    void Complete();
    bool isPlaying() const { return playing_; }

    SC_REFLECT(Tween) {
        t.SC_FIELD(kind)
            .SC_FIELD(from)
            .SC_FIELD(to)
            .SC_FIELD(duration)
            .SC_FIELD(delay)
            .SC_FIELD(ease)
            .SC_FIELD(loop)
            .SC_FIELD(target)
            .SC_FIELD(playOnStart)
            .SC_FIELD(onComplete)
            .SC_OP(Play)
            .SC_OP(Stop)
            .SC_OP(Complete);
    }

  private:
    void Apply(float eased);
    bool playing_ = false;
    double elapsed_ = 0;
};

}  // namespace sc
