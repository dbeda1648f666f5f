#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/UiDrawable.h"

namespace sc {

// A picture of the keyboard and the pad with the keys and controls in use coloured by the action
// they do, and a key to the colours naming each action's keys and control: the bindings as they
// are now, drawn in its object's rectangle (made for 1120 x 470 reference pixels).
class ControlsPicture : public Component, public UiDrawable {
  public:
    void DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) override;
    SC_REFLECT(ControlsPicture) {}
};

}  // namespace sc
