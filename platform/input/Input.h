#pragma once
#include <array>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/input/Bindings.h"

namespace sc {

// What the player does this frame, filled by the SDL backend (desktop) or by a script (headless).
// The mouse's left button stands in for one finger.
class Input {
  public:
    // Called once at the start of each frame, before the backend feeds new events.
    void BeginFrame();

    // Pointer (mouse or the first finger), in window pixels, top-left origin.
    glm::vec2 pointer{0, 0};
    int TouchCount() const { return touches_ + (buttonHeld_[0] ? 1 : 0); }
    bool GetMouseButton(int button) const {
        return button >= 0 && button < 3 && buttonHeld_[button];
    }
    bool GetMouseButtonDown(int button) const {
        return button >= 0 && button < 3 && buttonDown_[button];
    }
    bool GetMouseButtonUp(int button) const {
        return button >= 0 && button < 3 && buttonUp_[button];
    }
    // Where the pointer stood when the left button last went down and when it last came up. A
    // slow frame can hold the press, the release and moves after them; a click belongs to where
    // the button went, not to where the pointer ended the frame.
    glm::vec2 pressedAt() const { return pressedAt_; }
    glm::vec2 releasedAt() const { return releasedAt_; }
    // "Mouse X", "Mouse Y" (pointer motion this frame, in pixels, Y positive upwards), "Mouse
    // ScrollWheel" (kScrollPerNotch per wheel notch, positive away from the user), "Horizontal",
    // "Vertical".
    float GetAxis(std::string_view name) const;
    // A wheel notch reads as a tenth, as game code written for scroll axes expects: a notch is a
    // small step, not a jump.
    static constexpr float kScrollPerNotch = 0.1f;

    // Keys by SDL-style name ("W", "Space", "Left Shift", "F11").
    bool GetKey(std::string_view name) const { return keysHeld_.count(std::string(name)) > 0; }
    bool GetKeyDown(std::string_view name) const { return keysDown_.count(std::string(name)) > 0; }

    // Driving actions, combined from keyboard and gamepad: throttle 0..1, brake 0..1, steer -1..1.
    struct Driving {
        float throttle = 0, brake = 0, steer = 0;
        bool boost = false, handbrake = false;
    };
    Driving driving;

    // Whether the player did anything this frame: a key or button held or pressed, a finger down,
    // the pointer or the wheel moved, a driving action (keyboard or gamepad; the auto throttle is
    // not the player), a pad control pressed, or anything else the backend reported (a gamepad
    // button, a stick off its centre). What an idle timer counts as a touch.
    bool AnyActivity() const;

    // What keys and pad controls do (see Bindings), and the player's driving aids: steering
    // scaled by `steeringSensitivity` (1 as the keys and stick give it), and with `autoThrottle`
    // the throttle held full whenever the brake is not.
    Bindings bindings;
    float steeringSensitivity = 1;
    bool autoThrottle = false;

    // Pad controls by name (Bindings::PadControls): 0..1, a trigger or a stick's half as far as
    // it is pushed, a button 0 or 1. A control reads as pressed from 0.5.
    float GetPad(std::string_view control) const;
    // Whether an action's key or pad control went down this frame, and whether it is held.
    bool GetActionDown(Action a) const;
    bool GetAction(Action a) const;
    // The first key, or pad control, that went down this frame (empty when none did), for a
    // prompt that asks for one.
    std::string AnyKeyDown() const;
    std::string AnyPadDown() const;

    // Every finger on a touch screen now, in window pixels (the first is also the pointer and the
    // left button), so several controls can be held at once.
    std::vector<glm::vec2> fingers;

    // A drag took this press over: its release clicks nothing. Cleared by the next press.
    void CancelPress() { pressCancelled_ = true; }
    bool pressCancelled() const { return pressCancelled_; }

    // Backend side.
    void SetButton(int button, bool held);
    void SetKey(const std::string& name, bool held);
    void SetAxis(const std::string& name, float value) { axes_[name] = value; }
    void AddAxis(const std::string& name, float delta) { axes_[name] += delta; }
    void SetFingers(int count) { touches_ = count; }
    // Input the state above does not keep (a gamepad button beyond boost and handbrake, a stick
    // off its centre): counts as activity for this frame.
    void NoteActivity() { activity_ = true; }
    // Axes that are per-frame deltas (mouse motion, wheel) are cleared in BeginFrame; a scripted
    // axis holds its value until set again.
    void SetAxisHeld(const std::string& name, float value) { heldAxes_[name] = value; }
    // A pad control's value now; going from under 0.5 to 0.5 or more is a press this frame.
    void SetPad(const std::string& control, float value);
    // The driving actions from the bound keys and pad controls, plus what a source of its own
    // gives (a gamepad the bindings do not know, the monkey's hands).
    void UpdateDrivingFromKeys(float gamepadThrottle, float gamepadBrake, float gamepadSteer,
                               bool padBoost, bool padHandbrake);

  private:
    int touches_ = 0;
    bool pressCancelled_ = false;
    bool activity_ = false;
    bool aidThrottle_ = false;  // the throttle is the auto throttle's alone
    std::array<bool, 3> buttonHeld_{}, buttonDown_{}, buttonUp_{};
    glm::vec2 pressedAt_{0, 0}, releasedAt_{0, 0};
    std::unordered_map<std::string, float> axes_, heldAxes_;
    std::unordered_set<std::string> keysHeld_, keysDown_;
    std::unordered_map<std::string, float> pad_;
    std::vector<std::string> keyOrder_, padDown_;  // this frame's presses, in the order they came
    float Value(Action a) const;                   // 0..1 from the bound keys and pad control
};

}  // namespace sc
