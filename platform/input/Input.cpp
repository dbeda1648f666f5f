/*
 * Collects a frame's input from the backend's calls and answers the game's questions about it.
 * Held keys, buttons, pad values and held axes last across frames, while presses, releases and
 * motion last until BeginFrame, which must therefore run before new events are fed.
 * UpdateDrivingFromKeys belongs after those events, as it turns the current state into `driving`,
 * which AnyActivity also reads.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace sc {

void Input::BeginFrame() {
    buttonDown_ = {};
    buttonUp_ = {};
    keysDown_.clear();
    keyOrder_.clear();
    padDown_.clear();
    axes_.clear();
    activity_ = false;
}

bool Input::AnyActivity() const {
    if (activity_ || TouchCount() > 0 || !fingers.empty() || !keysHeld_.empty() ||
        !keysDown_.empty())
        return true;
    for (int b = 0; b < 3; ++b)
        if (buttonHeld_[b] || buttonDown_[b] || buttonUp_[b]) return true;
    for (const auto* axes : {&axes_, &heldAxes_})
        for (const auto& [name, v] : *axes)
            if (v != 0) return true;
    for (const auto& [control, v] : pad_)
        if (v >= 0.5f) return true;
    // The auto throttle is the game's, not the player's: it holds nobody at the keys.
    return (driving.throttle > 0 && !aidThrottle_) || driving.brake > 0 || driving.steer != 0 ||
           driving.boost || driving.handbrake;
}

float Input::GetAxis(std::string_view name) const {
    std::string key(name);
    float v = 0;
    if (auto it = axes_.find(key); it != axes_.end()) v += it->second;
    if (auto it = heldAxes_.find(key); it != heldAxes_.end()) v += it->second;
    return v;
}

void Input::SetButton(int button, bool held) {
    if (button < 0 || button >= 3) return;
    // Only a change counts, so repeating the current state makes no new press. A press and release
    // within one frame leave both the down and up flags set.
    if (held && !buttonHeld_[button]) {
        buttonDown_[button] = true;
        if (button == 0) {
            pressCancelled_ = false;
            pressedAt_ = pointer;
        }
    }
    if (!held && buttonHeld_[button]) {
        buttonUp_[button] = true;
        if (button == 0) releasedAt_ = pointer;
    }
    buttonHeld_[button] = held;
}

void Input::SetKey(const std::string& name, bool held) {
    if (held) {
        // The first insert fails while the key is already held, which drops key repeats; the
        // second keeps a key tapped twice in one frame from being listed twice.
        if (keysHeld_.insert(name).second && keysDown_.insert(name).second)
            keyOrder_.push_back(name);
    } else {
        keysHeld_.erase(name);
    }
}

void Input::SetPad(const std::string& control, float value) {
    float& now = pad_[control];
    // A control not seen before starts at 0. A trigger going 0.3, 0.6, 0.8 is listed once, at 0.6,
    // and must fall under 0.5 before it can count again.
    if (value >= 0.5f && now < 0.5f) padDown_.push_back(control);
    now = value;
}

float Input::GetPad(std::string_view control) const {
    auto it = pad_.find(std::string(control));
    return it == pad_.end() ? 0.0f : it->second;
}

float Input::Value(Action a) const {
    // A key gives 1 or nothing, the pad its depth, and the larger wins: a held key with a trigger
    // at 0.4 gives 1.
    float v = 0;
    for (int s = 0; s < Bindings::kKeySlots; ++s)
        if (const std::string& k = bindings.Get(a, s); !k.empty() && GetKey(k)) v = 1;
    if (const std::string& c = bindings.Get(a, Bindings::kPadSlot); !c.empty())
        v = std::max(v, GetPad(c));
    return v;
}

bool Input::GetAction(Action a) const {
    return Value(a) >= 0.5f;
}

bool Input::GetActionDown(Action a) const {
    for (int s = 0; s < Bindings::kKeySlots; ++s)
        if (const std::string& k = bindings.Get(a, s); !k.empty() && GetKeyDown(k)) return true;
    const std::string& c = bindings.Get(a, Bindings::kPadSlot);
    return !c.empty() && std::find(padDown_.begin(), padDown_.end(), c) != padDown_.end();
}

std::string Input::AnyKeyDown() const {
    return keyOrder_.empty() ? std::string() : keyOrder_.front();
}

std::string Input::AnyPadDown() const {
    return padDown_.empty() ? std::string() : padDown_.front();
}

void Input::UpdateDrivingFromKeys(float padThrottle, float padBrake, float padSteer, bool padBoost,
                                  bool padHandbrake) {
    const float steer = Value(Action::SteerRight) - Value(Action::SteerLeft) + padSteer;
    driving.brake = std::clamp(Value(Action::Brake) + padBrake, 0.0f, 1.0f);
    driving.throttle = std::clamp(Value(Action::Throttle) + padThrottle, 0.0f, 1.0f);
    // Worked out before the next line fills the throttle in, or the aid could not be told from the
    // player's own throttle.
    aidThrottle_ = autoThrottle && driving.brake == 0 && driving.throttle == 0;
    if (autoThrottle && driving.brake == 0) driving.throttle = 1;
    // Scaled before clamping, so at sensitivity 2 a half-pushed stick already steers fully.
    driving.steer = std::clamp(steer * steeringSensitivity, -1.0f, 1.0f);
    driving.boost = GetAction(Action::Boost) || padBoost;
    driving.handbrake = GetAction(Action::Handbrake) || padHandbrake;
}

}  // namespace sc
