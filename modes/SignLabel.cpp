/*
 * Projects a world point through the main camera each frame and moves a HUD label there.
 * LateUpdate leaves through Show(false) as soon as a test fails, and otherwise places the label
 * before showing it.
 */
#include "modes/SignLabel.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Render.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"

namespace sc {

// Starting at -1, shown_ matches neither state, so the first call always goes through to the
// graphics.
void SignLabel::Show(bool visible) {
    // The label's graphics are its own: once switched they stay so until it switches them back.
    if (shown_ == static_cast<int>(visible)) return;
    shown_ = visible;
    gameObject().ForEach([visible](GameObject& o) {
        for (auto& c : o.components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() != visible)
                g->SetEnabled(visible);
    });
}

void SignLabel::LateUpdate() {
    GameObject* at = target.get();
    Camera* cam = Camera::main(engine());
    RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (!at || !cam || !rt || !at->activeInHierarchy()) return Show(false);
    // Cameras look along their +z with +x to the right.
    const glm::vec3 local =
        cam->transform().InverseTransformPoint(at->transform().position() + offset);
    // With a positive near plane this also keeps the divisions by local.z below away from zero and
    // from points behind the camera.
    if (local.z < cam->nearClipPlane || glm::length(local) > maxDistance) return Show(false);
    const glm::vec2 window = engine().screenSize;
    const float tanHalf = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const float aspect = window.y > 0 ? window.x / window.y : 1.0f;
    const glm::vec2 ndc{local.x / (local.z * tanHalf * aspect), local.y / (local.z * tanHalf)};
    // The screen edge is at 1; the margin lets a label centred just outside still show its near
    // half.
    if (std::abs(ndc.x) > 1.2f || std::abs(ndc.y) > 1.2f) return Show(false);
    const float scale = layout::ScaleOf(gameObject(), window);
    if (scale <= 0) return Show(false);
    // Maps -1..1 to window pixels, then to layout units: the centre of a 1920x1080 window at scale
    // 1.5 becomes (640, 360).
    rt->anchoredPosition = (ndc + glm::vec2(1)) * 0.5f * window / scale;
    Show(true);
}

}  // namespace sc
