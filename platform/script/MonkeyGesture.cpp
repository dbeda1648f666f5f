/*
 * Turns clicks, drags and wheel turns into a queue of input steps, one for each frame, and plays
 * them back in order. The builder methods append through Then and return the gesture, so calls can
 * be chained; RunStep takes one step at a time until the queue is used up.
 */
#include "platform/script/MonkeyGesture.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace sc {

namespace {
// A pointer move as the backend reports it: the new place and the motion axes.
void MoveTo(Engine& e, glm::vec2 to) {
    // The motion is measured before the pointer is overwritten. Moving from y 100 to y 90 adds +10
    // to "Mouse Y".
    glm::vec2 d = to - e.input.pointer;
    e.input.pointer = to;
    e.input.AddAxis("Mouse X", d.x);
    e.input.AddAxis("Mouse Y", -d.y);
}
}  // namespace

MonkeyGesture& MonkeyGesture::Then(Step step, int frames) {
    for (int i = 0; i < std::max(frames, 1); ++i) steps_.push_back(step);
    return *this;
}

MonkeyGesture& MonkeyGesture::Click(glm::vec2 at, int holdFrames) {
    Then([at](Engine& e) {
        MoveTo(e, at);
        e.input.SetButton(0, true);
    });
    // Idle(0) would still queue one step, as Then queues at least one. Holding for 3 queues a
    // press, two idle steps and the release.
    if (holdFrames > 1) Idle(holdFrames - 1);
    return Then([](Engine& e) { e.input.SetButton(0, false); });
}

MonkeyGesture& MonkeyGesture::Drag(glm::vec2 from, glm::vec2 to, int frames) {
    Then([from](Engine& e) {
        MoveTo(e, from);
        e.input.SetButton(0, true);
    });
    int n = std::max(frames, 1);
    for (int i = 1; i <= n; ++i) {
        // The press already stands at `from`, so the moves start at i = 1 and the last lands
        // exactly on `to`. With n = 4 they reach 25, 50, 75 and 100 percent of the way.
        glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(n));
        Then([p](Engine& e) { MoveTo(e, p); });
    }
    return Then([](Engine& e) { e.input.SetButton(0, false); });
}

MonkeyGesture& MonkeyGesture::Scroll(glm::vec2 at, float notches, int frames) {
    return Then(
        [at, notches](Engine& e) {
            MoveTo(e, at);
            e.input.AddAxis("Mouse ScrollWheel", notches);
        },
        frames);
}

void MonkeyGesture::RunStep(Engine& engine) {
    if (done()) return;
    const Step& s = steps_[next_++];
    if (s) s(engine);
}

}  // namespace sc
