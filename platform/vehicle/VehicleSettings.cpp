#include "platform/vehicle/VehicleSettings.h"

#include "platform/core/Engine.h"

namespace sc {

render::Rect VehicleSettings::RectOf(Control c, const render::Rect& w, float scale) const {
    float s = controlSize * scale;
    float m = s * 0.25f;
    float y = w.y + w.h - m - s;
    switch (c) {
        case Control::Left:
            return {w.x + m, y, s, s};
        case Control::Right:
            return {w.x + 2 * m + s, y, s, s};
        case Control::Brake:
            return {w.x + w.w - 2 * m - 2 * s, y, s, s};
        case Control::Gas:
            return {w.x + w.w - m - s, y - s * 0.3f, s, s * 1.3f};
        case Control::None:
            break;
    }
    return {};
}

VehicleSettings::Control VehicleSettings::ControlAt(glm::vec2 p, const render::Rect& window,
                                                    float scale) const {
    for (Control c : {Control::Left, Control::Right, Control::Brake, Control::Gas})
        if (RectOf(c, window, scale).Contains(p.x, p.y)) return c;
    return Control::None;
}

void VehicleSettings::Update() {
    touch = {};
    held_ = Control::None;
    if (!mobileController) return;
    const Input& in = engine().input;
    if (!in.GetMouseButton(0)) return;
    held_ = ControlAt(in.pointer, window_, scale_);
    switch (held_) {
        case Control::Left:
            touch.steer = -1;
            break;
        case Control::Right:
            touch.steer = 1;
            break;
        case Control::Brake:
            touch.brake = 1;
            break;
        case Control::Gas:
            touch.throttle = 1;
            break;
        case Control::None:
            break;
    }
}

void VehicleSettings::OnDisable() {
    touch = {};
    held_ = Control::None;
}

void VehicleSettings::DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) {
    window_ = rect;
    scale_ = scale;
    if (!mobileController) return;
    struct Item {
        Control c;
        const char* label;
        glm::vec3 rgb;
    };
    for (Item it : {Item{Control::Left, "<", {1, 1, 1}}, Item{Control::Right, ">", {1, 1, 1}},
                    Item{Control::Brake, "BRAKE", {0.9f, 0.3f, 0.25f}},
                    Item{Control::Gas, "GAS", {0.3f, 0.85f, 0.35f}}}) {
        render::Rect r = RectOf(it.c, rect, scale);
        float a = controlAlpha * (held_ == it.c ? 1.8f : 1.0f);
        painter.FillRect(r, glm::vec4(it.rgb * 0.25f, a), 12 * scale);
        painter.FrameRect(r, glm::vec4(it.rgb, a + 0.2f), 3 * scale, 12 * scale);
        painter.TextBold(r, it.label, (it.label[1] ? 26 : 56) * scale, glm::vec4(it.rgb, 0.9f),
                         render::TextAlign::Center, render::TextVAlign::Middle);
    }
}

}  // namespace sc
