#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/UiDrawable.h"

namespace sc {

// The car controls' settings, one per game (put it on a persistent object). Cars read it each step.
//
// mobileController: on-screen controls for touch screens. When on, steering arrows show at the
// bottom left, brake and gas pedals at the bottom right, with the handbrake over the brake and the
// boost over the gas; every finger on one (or the mouse) feeds the same inputs the keyboard and
// gamepad give, added to theirs, so steering and the gas can be held at once. Off, they are
// neither drawn nor read.
class VehicleSettings : public Component, public UiDrawable {
  public:
    bool mobileController = false;
    float controlSize = 120;  // reference pixels of one on-screen control
    float controlAlpha = 0.45f;

    // What the on-screen controls give this frame.
    struct Touch {
        float throttle = 0, brake = 0, steer = 0;
        bool boost = false, handbrake = false;
    };
    Touch touch;

    enum class Control { None, Left, Right, Brake, Gas, Handbrake, Boost };
    // Which control covers a window point, laid out for `window` and the canvas `scale`.
    Control ControlAt(glm::vec2 point, const render::Rect& window, float scale) const;
    // Where a control was last drawn, in window pixels.
    render::Rect ControlRect(Control c) const { return RectOf(c, window_, scale_); }

    void Update() override;
    // Put away (under a panel), it lets go of whatever it held.
    void OnDisable() override;
    void DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) override;
    bool overlay() const override { return true; }

    SC_REFLECT(VehicleSettings) {
        t.SC_FIELD(mobileController).SC_FIELD(controlSize).SC_FIELD(controlAlpha);
    }

  private:
    render::Rect RectOf(Control c, const render::Rect& window, float scale) const;
    // The last window the controls were drawn in; headless runs lay them out for 1280x720.
    render::Rect window_{0, 0, 1280, 720};
    float scale_ = 1;
    std::vector<Control> held_;
};

}  // namespace sc
