#include "platform/ads/AdLoadingNotice.h"

namespace sc {

void AdLoadingNotice::DrawUi(render::UiPainter& p, const render::Rect& window, float scale) {
    if (!isActiveAndEnabled()) return;
    p.FillRect(window, {0.02f, 0.03f, 0.05f, 0.88f});
    render::Rect box{window.x + window.w * 0.5f - 220 * scale,
                     window.y + window.h * 0.5f - 60 * scale, 440 * scale, 120 * scale};
    p.FillRect(box, {0.11f, 0.2f, 0.36f, 1}, 16 * scale);
    p.TextBold(box, text, 40 * scale, {1, 1, 1, 1}, render::TextAlign::Center,
               render::TextVAlign::Middle);
}

}  // namespace sc
