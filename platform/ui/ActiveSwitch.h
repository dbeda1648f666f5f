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

    SC_REFLECT(ActiveSwitch) { t.SC_OP(SetActive).SC_OP(Toggle); }
};

}  // namespace sc
