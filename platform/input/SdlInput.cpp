/*
 * Feeds SDL events and controller state into an Input in two phases. Handle takes one event at a
 * time and writes pointer, buttons, keys, wheel and touches as they arrive; for controllers it
 * only opens or closes the device and notes activity. FinishFrame runs after the frame's events,
 * polls the open pads, merges them into one value per named control and then sets the Horizontal
 * and Vertical axes from the driving state. heldKeys_ and fingers_ mirror what is down between
 * events, so that losing focus can release it.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace sc {
namespace {

// SDL numbers the middle button 2 and the right one 3, so the index is not simply the SDL number
// less one. Other buttons give -1, which Handle passes on to SetButton unfiltered.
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
    // Sint16 reaches -32768, which divided by 32767 lands just below -1, hence the floor.
    float v = std::max(static_cast<float>(raw) / 32767.0f, -1.0f);
    float a = std::abs(v);
    if (a < kDead) return 0.0f;
    // A reading of -0.575 becomes (0.575 - 0.15) / 0.85 = 0.5, and copysign turns it back into
    // -0.5.
    return std::copysign((a - kDead) / (1.0f - kDead), v);
}

}  // namespace

// Runs whenever an entry of pads_ is erased, replaced or destroyed with the map, so no other code
// has to close a pad.
void SdlInput::PadCloser::operator()(_SDL_GameController* pad) const {
    SDL_GameControllerClose(pad);
}

// Controllers already plugged in at start-up arrive as CONTROLLERDEVICEADDED events too.
SdlInput::SdlInput() = default;

// Destroying pads_ closes the controllers still open, so this object has to go before SDL's
// controller subsystem shuts down.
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
            // SDL's y grows downwards: a move of 5 pixels up arrives as yrel -5 and is added as
            // +5.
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
            // A held key sends repeated key-downs; dropping them keeps one hold a single press.
            if (e.key.repeat) break;
            // The name follows the keyboard layout, not the key's position. It is copied into a
            // string because SDL may reuse its buffer on the next call.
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
                // Both lists are emptied, since input.fingers is otherwise rebuilt only on the
                // next finger event. Pads need nothing here: FinishFrame reads their state afresh.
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
            // Rebuilt in order of finger id, not of touch, so lifting one finger moves the later
            // ones down an index.
            input.fingers.clear();
            for (const auto& [id, p] : fingers_) input.fingers.push_back(p);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // In this event `which` is a device index, while the removal event carries an instance
            // id. The map is keyed by the instance id, asked of the opened pad, so that removal
            // finds it.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                // If the pad was already open, SDL returns the same pointer with its reference
                // count raised; reset closes the old handle once and leaves the count balanced.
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
    // Every pad control by name, the furthest any pad pushes it; the bindings say what each does.
    static constexpr std::pair<const char*, SDL_GameControllerButton> kButtons[] = {
        {"A", SDL_CONTROLLER_BUTTON_A},
        {"B", SDL_CONTROLLER_BUTTON_B},
        {"X", SDL_CONTROLLER_BUTTON_X},
        {"Y", SDL_CONTROLLER_BUTTON_Y},
        {"Left Shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
        {"Right Shoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        {"D-pad Up", SDL_CONTROLLER_BUTTON_DPAD_UP},
        {"D-pad Down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {"D-pad Left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {"D-pad Right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {"Back", SDL_CONTROLLER_BUTTON_BACK},
        {"Start", SDL_CONTROLLER_BUTTON_START},
        {"Left Stick Press", SDL_CONTROLLER_BUTTON_LEFTSTICK},
        {"Right Stick Press", SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    };
    std::map<std::string, float> controls;
    // Starting each control at 0 means it is written to Input every frame, so a released control
    // or an unplugged pad falls back to 0 instead of keeping its last value.
    for (const auto& name : Bindings::PadControls()) controls[std::string(name)] = 0;
    auto push = [&](const char* name, float v) {
        float& c = controls[name];
        c = std::max(c, v);
    };
    for (const auto& [id, pad] : pads_) {
        SDL_GameController* p = pad.get();
        auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(p, a); };
        push("Right Trigger", axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 32767.0f);
        push("Left Trigger", axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) / 32767.0f);
        const float lx = StickValue(axis(SDL_CONTROLLER_AXIS_LEFTX));
        const float ly = StickValue(axis(SDL_CONTROLLER_AXIS_LEFTY));  // down is positive
        const float rx = StickValue(axis(SDL_CONTROLLER_AXIS_RIGHTX));
        const float ry = StickValue(axis(SDL_CONTROLLER_AXIS_RIGHTY));
        // Each stick axis feeds two opposite controls. With lx at -0.5, Left gets 0.5 and Right is
        // offered -0.5, which loses to the 0 already there.
        push("Left Stick Left", -lx);
        push("Left Stick Right", lx);
        push("Left Stick Up", -ly);
        push("Left Stick Down", ly);
        push("Right Stick Left", -rx);
        push("Right Stick Right", rx);
        push("Right Stick Up", -ry);
        push("Right Stick Down", ry);
        for (const auto& [name, button] : kButtons)
            push(name, SDL_GameControllerGetButton(p, button) ? 1.0f : 0.0f);
        // Any held button or tilted stick is the player at the pad, driving or not.
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            if (SDL_GameControllerGetButton(p, static_cast<SDL_GameControllerButton>(b)))
                input.NoteActivity();
        // The dead zone applies here to the triggers too, so a worn stick or trigger resting
        // slightly off zero does not count as activity.
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
            Sint16 raw = SDL_GameControllerGetAxis(p, static_cast<SDL_GameControllerAxis>(a));
            if (StickValue(raw) != 0) input.NoteActivity();
        }
    }
    for (const auto& [name, v] : controls) input.SetPad(name, std::clamp(v, 0.0f, 1.0f));
    input.UpdateDrivingFromKeys(0, 0, 0, false, false);
    // Read from input.driving, so these follow the call that updates it. Throttle 0.8 with brake
    // 0.3 gives a Vertical of 0.5.
    input.SetAxis("Horizontal", input.driving.steer);
    input.SetAxis("Vertical", input.driving.throttle - input.driving.brake);
}

}  // namespace sc
