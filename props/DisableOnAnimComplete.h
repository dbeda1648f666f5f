#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Hides its object at the end of the animation whose end event calls DisbaleAnimObject.
class DisableOnAnimComplete : public Component {
  public:
    void DisbaleAnimObject();
    SC_REFLECT(DisableOnAnimComplete) { t.SC_OP(DisbaleAnimObject); }
};

}  // namespace sc
