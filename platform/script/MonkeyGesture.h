#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <vector>

namespace sc {

class Engine;

// What the monkey's hands do over the next frames, one step before each frame. Steps act on the
// engine's input as the desktop backend would, so the game sees a player.
class MonkeyGesture {
  public:
    using Step = std::function<void(Engine&)>;

    // One step, `frames` times (an empty step lets a frame pass untouched).
    MonkeyGesture& Then(Step step, int frames = 1);
    MonkeyGesture& Idle(int frames) { return Then({}, frames); }

    // Moves the pointer to `at`, presses, holds for `holdFrames` and releases there.
    MonkeyGesture& Click(glm::vec2 at, int holdFrames);
    // Presses at `from`, moves to `to` over `frames` and releases.
    MonkeyGesture& Drag(glm::vec2 from, glm::vec2 to, int frames);
    // Turns the wheel `notches` a frame for `frames`, the pointer at `at`.
    MonkeyGesture& Scroll(glm::vec2 at, float notches, int frames);

    bool done() const { return next_ >= steps_.size(); }
    size_t size() const { return steps_.size(); }
    // Runs the next step; nothing once done.
    void RunStep(Engine& engine);

  private:
    std::vector<Step> steps_;
    size_t next_ = 0;
};

}  // namespace sc
