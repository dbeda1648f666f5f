/*
 * A coroutine begun in Start switches the dots' objects on one at a time, and clears the row half
 * a second after the last.
 */
#include "app/DotsCounter.h"

#include "platform/core/GameObject.h"

namespace sc {

void DotsCounter::HideAll() {
    for (auto& d : Dots)
        if (GameObject* g = d.get()) g->SetActive(false);
}

void DotsCounter::Start() {
    HideAll();
    StartCoroutine(Count());
}

Routine DotsCounter::Count() {
    size_t i = 0;
    // With no dots the coroutine ends at once.
    while (i < Dots.size()) {
        if (GameObject* g = Dots[i].get()) g->SetActive(true);
        co_await WaitForSeconds(0.5);
        if (i + 1 == Dots.size()) {
            HideAll();
            i = 0;
        } else {
            ++i;
        }
    }
}

}  // namespace sc
