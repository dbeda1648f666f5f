#pragma once
#include "platform/core/Component.h"
#include "platform/render/RenderTypes.h"

namespace sc {

// A component that draws itself on the UI layer. Under a Canvas it is drawn in tree order inside
// its object's rectangle; `overlay` ones (ads, notices) are drawn after every canvas, over the
// whole window. `scale` is the canvas's reference-to-window factor.
class UiDrawable {
  public:
    virtual ~UiDrawable() = default;
    virtual void DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) = 0;
    virtual bool overlay() const { return false; }
    // Overlays that take the pointer (a full-screen ad) get clicks before the canvases do.
    virtual bool HandleClick(float /*x*/, float /*y*/, const render::Rect& /*window*/) {
        return false;
    }
};

}  // namespace sc
