/*
 * Start hides the dots, then one coroutine shows them in turn and starts over after the last.
 */
#include "menu/DriveAnimBtn.h"

#include "platform/core/GameObject.h"

namespace sc {

void DriveAnimBtn::Start() {
    for (auto& d : Dots)
        if (Image* img = d.get()) img->gameObject().SetActive(false);
    StartDots();
}

void DriveAnimBtn::StartDots() {
    StartCoroutine(DotsRoutine());
}

Routine DriveAnimBtn::DotsRoutine() {
    size_t i = 0;
    for (;;) {
        // Ends the routine at once for an empty list.
        if (i >= Dots.size()) co_return;
        if (Image* img = Dots[i].get()) {
            img->gameObject().SetActive(true);
            img->sprite = enabledImg;
        }
        co_await WaitForSeconds(0.5);
        // The last dot also gets its half second before all are reset to the disabled sprite; they
        // stay active.
        if (i + 1 == Dots.size()) {
            for (auto& d : Dots)
                if (Image* img = d.get()) img->sprite = disabledImg;
            i = 0;
        } else {
            ++i;
        }
    }
}

}  // namespace sc
