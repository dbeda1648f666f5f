#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Replays the tweens on its object each time the object is shown, so a pop-up or a flash that
// code shows again animates again; a tween's onComplete can then hide the object.
class PlayTweensOnEnable : public Component {
  public:
    void OnEnable() override;
    SC_REFLECT(PlayTweensOnEnable) {}
};

}  // namespace sc
