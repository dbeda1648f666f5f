/*
 * Draws the notice as a rounded card, centred across the window near its top, with its measures
 * multiplied by the UI scale.
 */
#include "platform/ads/AdLoadingNotice.h"

#include "platform/ads/FullScreenAd.h"

namespace sc {

void AdLoadingNotice::DrawUi(render::UiPainter& p, const render::Rect& window, float scale) {
    if (!isActiveAndEnabled()) return;
    // Below the top banners, clear of the dashboard and the pedals.
    const float w = 360 * scale, h = 64 * scale;
    // At scale 1 in a 1280-wide window the left edge falls at (1280 - 360) / 2 = 460.
    render::Rect box{window.x + (window.w - w) * 0.5f, window.y + 104 * scale, w, h};
    p.FillRect(box, {0.11f, 0.2f, 0.36f, 0.92f}, h * 0.5f);
    p.FrameRect(box, {1.0f, 0.78f, 0.2f, 1}, 2 * scale, h * 0.5f);
    p.TextBold(box, text, FitText(p, text, 30 * scale, w - 40 * scale), {1, 1, 1, 1},
               render::TextAlign::Center, render::TextVAlign::Middle);
}

}  // namespace sc
