/*
 * Polls the stored balance late in each frame and turns a change into a count on the HUD.
 * `balance` is the target and `shown` the number on screen; between them a count runs from `from_`
 * over `elapsed_`, with Show writing the number and Animate moving the gain and the swell. A fall
 * ends a running count and puts the animation in its end state.
 */
#include "hud/CashCounter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/Culture.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"

namespace sc {

int CashCounter::Stored() const {
    const SaveStore* store = engine().store();
    return store ? store->ReadInt(keys::CashValue) : 0;
}

// `haveWritten_` lets the first call through whatever the value, even one equal to the initial
// `written_`.
void CashCounter::Show(int value) {
    shown = value;
    if (haveWritten_ && written_ == value) return;  // the culture's formatting is not free
    written_ = value;
    haveWritten_ = true;
    if (Text* t = amountText.get()) t->text = Culture::FormatN0(value);
}

void CashCounter::Start() {
    // Both ends start at the stored balance, so the cash the player arrives with is not played as
    // a gain.
    balance = from_ = Stored();
    Show(balance);
    if (Text* g = gainText.get()) {
        if (auto* rt = g->gameObject().GetComponent<RectTransform>())
            gainHome_ = rt->anchoredPosition;
        gainAlpha_ = g->color.a;
        g->gameObject().SetActive(false);
    }
}

// `t` runs from 0 to 1. At 0.5 the gain has covered 0.75 of its rise and the swell is at its peak,
// 1.18 by default; at 1 the scale is back to 1 and the gain is hidden.
void CashCounter::Animate(float t) {
    const float eased = 1 - (1 - t) * (1 - t);
    if (Text* a = amountText.get()) {
        const float s = 1 + swell * std::sin(3.14159265f * t);
        a->gameObject().transform().SetLocalScale({s, s, 1});
    }
    if (Text* g = gainText.get()) {
        if (auto* rt = g->gameObject().GetComponent<RectTransform>())
            rt->anchoredPosition = gainHome_ - glm::vec2(0, rise * (1 - eased));
        // Fades over the last part of its rise, as it goes into the number.
        g->color.a = gainAlpha_ * std::clamp((1 - t) / 0.4f, 0.0f, 1.0f);
        if (t >= 1) g->gameObject().SetActive(false);
    }
}

void CashCounter::LateUpdate() {
    const int stored = Stored();
    if (stored != balance) {
        if (stored > balance) {
            // A gain while counting counts on from the number shown.
            from_ = shown;
            elapsed_ = 0;
            counting_ = countSeconds > 0;
            if (Text* g = gainText.get()) {
                // Measured from the old target, so `balance` must not be updated before this. If
                // 100 becomes 400 and then 450 during the count, the texts are "+300" and "+50".
                // Widening first keeps the subtraction from overflowing.
                g->text = "+" + std::to_string(static_cast<long long>(stored) - balance);
                g->gameObject().SetActive(counting_);
            }
        } else {
            counting_ = false;
            Animate(1);
        }
        balance = stored;
        if (!counting_) Show(balance);
    }
    if (!counting_) return;
    elapsed_ += engine().time.deltaTime;
    const float t = std::min(elapsed_ / countSeconds, 1.0f);
    const float eased = 1 - (1 - t) * (1 - t);
    // From 100 to 400 at `t` 0.5 this shows 100 + 300 * 0.75 = 325; at `t` 1 it lands on the
    // balance exactly.
    Show(from_ + static_cast<int>(std::lround(static_cast<double>(balance - from_) * eased)));
    Animate(t);
    if (t >= 1) counting_ = false;
}

}  // namespace sc
