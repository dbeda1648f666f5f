#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Asks for an interstitial after the player has left the game alone for a while: no touch, key,
// mouse button, pointer or wheel move, gamepad button or stick. Counts on the physics step, so it
// stands still while the game clock is stopped.
class TouchAdTimer : public Component {
  public:
    static inline Ref<TouchAdTimer> instance;

    float timeSinceLastTouch = 0;
    float maxTimeWithoutTouch = 20;
    bool _timer = false;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void StartTouchAdTimer();
    void PauseTouchAdTimer();

    SC_REFLECT(TouchAdTimer) {
        t.SC_FIELD(timeSinceLastTouch)
            .SC_FIELD(maxTimeWithoutTouch)
            .SC_FIELD(_timer)
            .SC_OP(StartTouchAdTimer)
            .SC_OP(PauseTouchAdTimer);
    }

  private:
    // Restarts the idle count when the player did anything this frame.
    bool Touched();
    // The idle time in double: a float sum of physics steps drifts by whole steps over a long
    // idle time. `timeSinceLastTouch` mirrors it.
    double idle_ = 0;
};

}  // namespace sc
