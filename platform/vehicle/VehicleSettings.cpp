/*
 * Lays out six on-screen driving controls, turns the points pressed on them into steering, pedal
 * and button values, and draws them. DrawUi records the window and scale it was given, and Update
 * tests the points against that last layout, so presses match what was drawn. Both get their
 * rectangles from RectOf. Update rebuilds touch and held_ from nothing, and DrawUi reads held_ to
 * brighten the pressed controls.
 */
#include "platform/vehicle/VehicleSettings.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace sc {

// With size 120 and scale 1 in a 1280x720 window, s is 120, m is 30 and y is 570. Left starts at x
// 30, Right at 180, Brake at 980 and Gas at 1130. Gas rises 36 higher than Brake (534) but ends on
// the same line, 690. None gives an empty rectangle.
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
        case Control::Handbrake:
            return {w.x + w.w - 2 * m - 2 * s, y - m - s * 0.6f, s, s * 0.6f};
        case Control::Boost:
            return {w.x + w.w - m - s, y - s * 0.3f - m - s * 0.6f, s, s * 0.6f};
        case Control::None:
            break;
    }
    return {};
}

VehicleSettings::Control VehicleSettings::ControlAt(glm::vec2 p, const render::Rect& window,
                                                    float scale) const {
    // The first match wins, so this order decides where rectangles overlap: at size 120 and scale
    // 1 the arrows meet the brake once the window is narrower than 600.
    for (Control c : {Control::Left, Control::Right, Control::Brake, Control::Gas,
                      Control::Handbrake, Control::Boost})
        if (RectOf(c, window, scale).Contains(p.x, p.y)) return c;
    return Control::None;
}

void VehicleSettings::Update() {
    touch = {};
    held_.clear();
    if (!mobileController) return;
    const Input& in = engine().input;
    // Every finger, and the mouse (the first finger also moves it, which changes nothing).
    std::vector<glm::vec2> points = in.fingers;
    if (in.GetMouseButton(0)) points.push_back(in.pointer);
    for (glm::vec2 p : points) {
        const Control c = ControlAt(p, window_, scale_);
        if (c == Control::None) continue;
        held_.push_back(c);
        switch (c) {
            case Control::Left:
                // The clamp holds a second point on the same arrow at -1, not -2.
                touch.steer = std::max(touch.steer - 1, -1.0f);
                break;
            case Control::Right:
                touch.steer = std::min(touch.steer + 1, 1.0f);
                break;
            case Control::Brake:
                touch.brake = 1;
                break;
            case Control::Gas:
                touch.throttle = 1;
                break;
            case Control::Handbrake:
                touch.handbrake = true;
                break;
            case Control::Boost:
                touch.boost = true;
                break;
            case Control::None:
                break;
        }
    }
}

void VehicleSettings::OnDisable() {
    touch = {};
    held_.clear();
}

void VehicleSettings::DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) {
    // Stored before the early return, so the layout is current when the controls are switched on.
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
                    Item{Control::Gas, "GAS", {0.3f, 0.85f, 0.35f}},
                    Item{Control::Handbrake, "HAND", {0.95f, 0.75f, 0.2f}},
                    Item{Control::Boost, "BOOST", {0.35f, 0.7f, 1.0f}}}) {
        render::Rect r = RectOf(it.c, rect, scale);
        const bool held = std::find(held_.begin(), held_.end(), it.c) != held_.end();
        float a = controlAlpha * (held ? 1.8f : 1.0f);
        painter.FillRect(r, glm::vec4(it.rgb * 0.25f, a), 12 * scale);
        painter.FrameRect(r, glm::vec4(it.rgb, a + 0.2f), 3 * scale, 12 * scale);
        // A one-character label has its terminator at index 1 and gets the larger size, 56; longer
        // words get 26.
        painter.TextBold(r, it.label, (it.label[1] ? 26 : 56) * scale, glm::vec4(it.rgb, 0.9f),
                         render::TextAlign::Center, render::TextVAlign::Middle);
    }
}

}  // namespace sc
