#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace sc {
namespace {

int ButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

float StickValue(Sint16 raw) {
    // A dead zone, then rescaled so the edge of the zone reads 0 and full tilt reads 1.
    constexpr float kDead = 0.15f;
    float v = std::max(static_cast<float>(raw) / 32767.0f, -1.0f);
    float a = std::abs(v);
    if (a < kDead) return 0.0f;
    return std::copysign((a - kDead) / (1.0f - kDead), v);
}

}  // namespace

void SdlInput::PadCloser::operator()(_SDL_GameController* pad) const {
    SDL_GameControllerClose(pad);
}

// Controllers already plugged in at start-up arrive as CONTROLLERDEVICEADDED events too.
SdlInput::SdlInput() = default;

SdlInput::~SdlInput() = default;

void SdlInput::Handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            input.pointer = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            input.SetButton(ButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION:
            input.pointer = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            input.AddAxis("Mouse X", static_cast<float>(e.motion.xrel));
            input.AddAxis("Mouse Y", -static_cast<float>(e.motion.yrel));
            break;
        case SDL_MOUSEWHEEL: {
            float y = static_cast<float>(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            input.AddAxis("Mouse ScrollWheel", y * Input::kScrollPerNotch);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            std::string name = SDL_GetKeyName(e.key.keysym.sym);
            if (name.empty()) break;
            bool down = e.type == SDL_KEYDOWN;
            input.SetKey(name, down);
            if (down)
                heldKeys_.insert(name);
            else
                heldKeys_.erase(name);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                for (const auto& k : heldKeys_) input.SetKey(k, false);
                heldKeys_.clear();
                for (int b = 0; b < 3; ++b) input.SetButton(b, false);
                fingers_.clear();
                input.fingers.clear();
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come as fractions of the window.
            int w = 0, h = 0;
            if (SDL_Window* window = SDL_GetWindowFromID(e.tfinger.windowID))
                SDL_GetWindowSize(window, &w, &h);
            const glm::vec2 at(e.tfinger.x * static_cast<float>(w),
                               e.tfinger.y * static_cast<float>(h));
            if (e.type == SDL_FINGERUP)
                fingers_.erase(e.tfinger.fingerId);
            else
                fingers_[e.tfinger.fingerId] = at;
            input.fingers.clear();
            for (const auto& [id, p] : fingers_) input.fingers.push_back(p);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                pads_[id].reset(pad);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            pads_.erase(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            input.NoteActivity();  // a press and release inside one frame still counts
            break;
        default:
            break;
    }
}

void SdlInput::FinishFrame(Input& input) {
    float throttle = 0, brake = 0, steer = 0, stickY = 0;
    bool boost = false, handbrake = false;
    for (const auto& [id, pad] : pads_) {
        SDL_GameController* p = pad.get();
        throttle = std::max(
            throttle, SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 32767.0f);
        brake = std::max(brake,
                         SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_TRIGGERLEFT) / 32767.0f);
        float s = StickValue(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTX));
        if (std::abs(s) > std::abs(steer)) steer = s;
        float v = -StickValue(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTY));
        if (std::abs(v) > std::abs(stickY)) stickY = v;
        boost = boost || SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_A);
        handbrake = handbrake || SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_B);
        // Any held button or tilted stick is the player at the pad, driving or not.
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            if (SDL_GameControllerGetButton(p, static_cast<SDL_GameControllerButton>(b)))
                input.NoteActivity();
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
            Sint16 raw = SDL_GameControllerGetAxis(p, static_cast<SDL_GameControllerAxis>(a));
            if (StickValue(raw) != 0) input.NoteActivity();
        }
    }
    input.UpdateDrivingFromKeys(throttle, brake, steer, boost, handbrake);
    auto key = [&](const char* a, const char* b) {
        return input.GetKey(a) || input.GetKey(b) ? 1.0f : 0.0f;
    };
    input.SetAxis("Horizontal",
                  std::clamp(key("D", "Right") - key("A", "Left") + steer, -1.0f, 1.0f));
    input.SetAxis("Vertical", std::clamp(key("W", "Up") - key("S", "Down") + stickY, -1.0f, 1.0f));
}

}  // namespace sc
