#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Hides its object when told to; scenes bind it to the end of an animation or to a button.
class AutoDisable : public Component {
  public:
    void DisableObject();
    SC_REFLECT(AutoDisable) { t.SC_OP(DisableObject); }
};

}  // namespace sc
