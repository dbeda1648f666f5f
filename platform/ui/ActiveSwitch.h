#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Lets button bindings show and hide the object it sits on (panels, overlays): bindings reach
// components, and this is the component that reaches the object's own active flag.
class ActiveSwitch : public Component {
  public:
    void SetActive(bool active);
    void Toggle();

    static void Reflect(TypeBuilder<ActiveSwitch>& t) {
        t.op("SetActive", &ActiveSwitch::SetActive).op("Toggle", &ActiveSwitch::Toggle);
    }
};

}  // namespace sc
