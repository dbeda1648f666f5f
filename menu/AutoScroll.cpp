#include "menu/AutoScroll.h"

namespace sc {

void AutoScroll::Start() {
    StartScrolling();
    Invoke("StartScrollRoutine", waitTime);
}

void AutoScroll::OnEnable() {
    // Back on screen after being hidden (the hiding stopped the routine): resume after a wait.
    if (started()) Invoke("StartScrollRoutine", waitTime);
}

void AutoScroll::StartScrolling() {
    if (scrollRoutine) StopCoroutine(scrollRoutine);
    scrollRoutine.reset();
    created_ = Scroll();
}

void AutoScroll::StartScrollRoutine() {
    if (!gameObject().activeInHierarchy()) return;  // hidden: OnEnable schedules the next start
    if (!scrollRoutine) {
        if (!created_.done()) scrollRoutine = StartCoroutine(std::move(created_));
        return;
    }
    // A restart while it already runs would cut its wait short; overlapping touches leave it be.
    if (scrollRoutine->running) return;
    StartCoroutine(scrollRoutine);
}

void AutoScroll::PauseScrolling() {
    if (scrollRoutine) StopCoroutine(scrollRoutine);
    Invoke("StartScrollRoutine", pauseTime);
}

Routine AutoScroll::Scroll() {
    co_await WaitForSeconds(waitTime);
    for (;;) {
        if (ScrollSnap* s = scrollRect.get()) s->NextScreen();
        co_await WaitForSeconds(waitTime);
    }
}

}  // namespace sc
