#pragma once
#include "platform/core/Component.h"
#include "platform/render/RenderTypes.h"

namespace sc {

// The screen's layers, bottom to top, over the world. A canvas draws in the layer its
// `sortingOrder` names, a drawable outside the canvases in the one it gives. Within a layer those
// outside canvases come first, then the canvases in sorting order, each in tree order, so a
// scene's canvas holds its HUD and, after it, its panels (pause, fail, completed), which cover
// the HUD and everything drawn before them in the layer.
namespace screen_layer {
inline constexpr int kHud = 0;        // the scenes' canvases; the dashboard and the touch pedals
inline constexpr int kNotices = 90;   // toasts, banners, the ad notice, immediate-mode drawing
inline constexpr int kLoading = 100;  // the loading screen
inline constexpr int kFullScreenAds = 1000;  // interstitial, rewarded and app-open ads
}  // namespace screen_layer

// A component that draws itself on the UI layer. Under a Canvas it is drawn in tree order inside
// its object's rectangle; `overlay` ones are drawn over the whole window, in their `layer`.
// `scale` is the canvas's reference-to-window factor.
class UiDrawable {
  public:
    virtual ~UiDrawable() = default;
    virtual void DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) = 0;
    virtual bool overlay() const { return false; }
    virtual int layer() const { return screen_layer::kHud; }
    // Overlays that take the pointer (a full-screen ad) get clicks before the canvases do.
    virtual bool HandleClick(float /*x*/, float /*y*/, const render::Rect& /*window*/) {
        return false;
    }
    // While true nothing under this overlay gets the pointer: presses, releases and hovering.
    virtual bool CoversPointer() const { return false; }
};

}  // namespace sc
