#include "platform/input/Input.h"

#include <algorithm>

namespace sc {

void Input::BeginFrame() {
    buttonDown_ = {};
    buttonUp_ = {};
    keysDown_.clear();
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
    return driving.throttle > 0 || driving.brake > 0 || driving.steer != 0 || driving.boost ||
           driving.handbrake;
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
        if (keysHeld_.insert(name).second) keysDown_.insert(name);
    } else {
        keysHeld_.erase(name);
    }
}

void Input::UpdateDrivingFromKeys(float padThrottle, float padBrake, float padSteer, bool padBoost,
                                  bool padHandbrake) {
    auto key = [&](const char* a, const char* b) { return GetKey(a) || GetKey(b); };
    float steer = (key("D", "Right") ? 1.0f : 0.0f) - (key("A", "Left") ? 1.0f : 0.0f) + padSteer;
    driving.throttle = std::clamp((key("W", "Up") ? 1.0f : 0.0f) + padThrottle, 0.0f, 1.0f);
    driving.brake = std::clamp((key("S", "Down") ? 1.0f : 0.0f) + padBrake, 0.0f, 1.0f);
    driving.steer = std::clamp(steer, -1.0f, 1.0f);
    driving.boost = GetKey("Left Shift") || GetKey("Right Shift") || padBoost;
    driving.handbrake = GetKey("Space") || padHandbrake;
}

}  // namespace sc
