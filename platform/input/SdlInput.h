#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/input/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace sc {

// Turns SDL events into Input: mouse buttons (0 left, 1 right, 2 middle), pointer in window
// pixels, "Mouse X"/"Mouse Y" motion in pixels (Y positive upwards), "Mouse ScrollWheel" in
// Input::kScrollPerNotch per notch (positive away from the user), keys by SDL key name, and game
// controllers (right trigger throttle, left trigger brake, left stick steer, A boost, B handbrake).
class SdlInput {
  public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void Handle(const SDL_Event& e, Input& input);
    // After the frame's events: folds keys and controllers into the driving actions and axes.
    void FinishFrame(Input& input);

  private:
    struct PadCloser {
        void operator()(_SDL_GameController* pad) const;
    };
    std::map<int32_t, std::unique_ptr<_SDL_GameController, PadCloser>> pads_;
    std::set<std::string> heldKeys_;        // released when focus goes, so nothing sticks
    std::map<int64_t, glm::vec2> fingers_;  // by SDL finger id, in window pixels
};

}  // namespace sc
