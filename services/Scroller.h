#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// Scrolls a raw image's texture by game time; the texture is expected to repeat.
class Scroller : public Component {
  public:
    Ref<RawImage> _img;
    float _x = 0.01f;
    float _y = 0.01f;
    void Update() override;
    SC_REFLECT(Scroller) { t.SC_FIELD(_img).SC_FIELD(_x).SC_FIELD(_y); }
};

}  // namespace sc
