/*
 * Resolves UI rectangles by recursion: ScreenRect climbs to a canvas or a parentless object, takes
 * the whole window there, and fits each RectTransform into the rectangle returned for its parent.
 * Nothing is cached, so each call walks the ancestors afresh.
 */
#include "platform/ui/Layout.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Ui.h"

namespace sc::layout {

float CanvasScale(const Canvas& c, glm::vec2 window) {
    glm::vec2 ref = glm::max(c.referenceResolution, glm::vec2(1));
    float lw = std::log2(window.x / ref.x), lh = std::log2(window.y / ref.y);
    // Blending logarithms makes 0.5 the geometric mean of both ratios: a 2560x720 window on a
    // 1280x720 reference gives 2^0.5, about 1.41.
    return std::exp2(lw + (lh - lw) * c.matchWidthOrHeight);
}

float ScaleOf(const GameObject& o, glm::vec2 window) {
    const Canvas* c = o.GetComponentInParent<Canvas>();
    return c ? CanvasScale(*c, window) : 1.0f;
}

render::Rect ScreenRect(const GameObject& o) {
    return ScreenRect(o, o.engine().screenSize);
}

render::Rect ScreenRect(const GameObject& o, glm::vec2 window) {
    const Canvas* canvas = o.GetComponent<Canvas>();
    if (canvas || !o.parent()) return {0, 0, window.x, window.y};
    render::Rect parent = ScreenRect(*o.parent(), window);
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) return parent;
    // Scaling a UI object scales what sits inside it too (a pulsing button and its label).
    float scale = ScaleOf(o, window);
    // The object's own scale is left out here because it multiplies the finished size below.
    for (const GameObject* a = o.parent(); a && !a->GetComponent<Canvas>(); a = a->parent())
        scale *= a->transform().localScale().x;
    // Anchors and positions run bottom-up (y up); the window runs top-down.
    glm::vec2 pMin{parent.x, parent.y + parent.h};
    // The negative height puts anchor y 0 on the parent's bottom edge and 1 on its top.
    glm::vec2 pSize{parent.w, -parent.h};
    glm::vec2 aMin = pMin + rt->anchorMin * pSize;
    glm::vec2 aMax = pMin + rt->anchorMax * pSize;
    glm::vec2 size{(aMax.x - aMin.x) + rt->sizeDelta.x * scale,
                   -(aMax.y - aMin.y) + rt->sizeDelta.y * scale};
    glm::vec2 ref = aMin + (aMax - aMin) * rt->pivot;
    glm::vec2 pivotPos{ref.x + rt->anchoredPosition.x * scale,
                       ref.y - rt->anchoredPosition.y * scale};
    glm::vec3 s = o.transform().localScale();
    size.x *= s.x;
    size.y *= s.y;
    float left = pivotPos.x - rt->pivot.x * size.x;
    // Pivot y also counts from the bottom: at 0 the top edge lies a full height above the pivot.
    float top = pivotPos.y - (1.0f - rt->pivot.y) * size.y;
    return {left, top, size.x, size.y};
}

}  // namespace sc::layout
