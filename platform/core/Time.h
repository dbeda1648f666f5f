#pragma once
#include <cstdint>

namespace sc {

// The game clock. Game time moves by the frame step times the time scale; real time by the frame
// step alone. A time scale of 0 stops game-time waits and physics steps.
struct Time {
    float timeScale = 1.0f;
    double time = 0;              // game seconds since start
    double unscaledTime = 0;      // real seconds since start
    float deltaTime = 0;          // game seconds this frame
    float unscaledDeltaTime = 0;  // real seconds this frame
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    // Cap on one frame's game step, so a stall does not become a burst of physics steps.
    float maximumDeltaTime = 1.0f / 3.0f;
};

}  // namespace sc
