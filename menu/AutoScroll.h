#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/ScrollSnap.h"

namespace sc {

// Advances the menu's carousel on its own, and holds off for a while after the player touches it.
class AutoScroll : public Component {
  public:
    Ref<ScrollSnap> scrollRect;
    float waitTime = 3.0f;
    float pauseTime = 5.0f;
    RoutineHandle scrollRoutine;  // absent until first started

    void Start() override;
    void OnEnable() override;
    void StartScrollRoutine();
    void PauseScrolling();
    void StartScrolling();

    SC_REFLECT(AutoScroll) {
        t.SC_FIELD(scrollRect)
            .SC_FIELD(waitTime)
            .SC_FIELD(pauseTime)
            .SC_OP(StartScrollRoutine)
            .SC_OP(PauseScrolling)
            .SC_OP(StartScrolling);
    }

  private:
    Routine Scroll();
    Routine created_;  // made once, not yet run: its first start begins with the wait
};

}  // namespace sc
