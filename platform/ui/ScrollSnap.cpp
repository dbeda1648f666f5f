/*
 * Moves a row of elements by one fractional index, position_, which chases target_. Update turns a
 * press into a drag that writes both directly, and on release picks the element to settle on.
 * LateUpdate glides the rest of the way, then Layout places and scales the elements. SetTarget
 * keeps currentScreen in step and fires onScreenChanged; during a drag neither happens until
 * release.
 */
#include "platform/ui/ScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Layout.h"

namespace sc {

std::vector<RectTransform*> ScrollSnap::Elements() const {
    std::vector<RectTransform*> out;
    if (!elements.empty()) {
        // Dead references are skipped, so indices count live elements only. A list whose
        // references are all dead gives no elements; it does not fall back to the children.
        for (auto& e : elements)
            if (RectTransform* rt = e.get()) out.push_back(rt);
        return out;
    }
    const GameObject& holder = content ? content->gameObject() : gameObject();
    for (auto& ch : holder.children())
        if (auto* rt = ch->GetComponent<RectTransform>()) out.push_back(rt);
    return out;
}

int ScrollSnap::ElementCount() const {
    return static_cast<int>(Elements().size());
}

int ScrollSnap::IndexOf(float pos) const {
    int n = ElementCount();
    if (n == 0) return 0;
    int i = static_cast<int>(std::lround(pos));
    // The second modulo is needed because % keeps the sign in C++: with 5 elements, -1 becomes 4.
    return wrap ? ((i % n) + n) % n : std::clamp(i, 0, n - 1);
}

void ScrollSnap::SetTarget(float target) {
    int n = ElementCount();
    if (!wrap) target = std::clamp(target, 0.0f, static_cast<float>(std::max(0, n - 1)));
    target_ = target;
    // Compares elements, not targets, so going once round to the same element fires nothing. On a
    // ring target_ may lie outside 0..n-1, while currentScreen stays within it.
    int before = currentScreen;
    currentScreen = IndexOf(target);
    if (currentScreen != before) onScreenChanged.Invoke();
}

void ScrollSnap::GoToScreen(int index) {
    int n = ElementCount();
    int i = n == 0 ? 0 : wrap ? ((index % n) + n) % n : std::clamp(index, 0, n - 1);
    // Ends any press first, or the next Update would drag the row away from the jump.
    pressing_ = dragging_ = false;
    SuppressClicks(false);
    SetTarget(static_cast<float>(i));
    position_ = target_;
    Layout();
}

void ScrollSnap::ScrollToScreen(int index) {
    int n = ElementCount();
    if (n == 0) return;
    if (!wrap) {
        SetTarget(static_cast<float>(index));
        return;
    }
    // Round the ring the short way.
    int from = IndexOf(target_);
    int step = (((index - from) % n) + n) % n;
    // With 5 elements, going from 0 to 4 gives step 4, which becomes -1: one step back instead of
    // four forward.
    if (step > n / 2) step -= n;
    SetTarget(std::round(target_) + static_cast<float>(step));
}

void ScrollSnap::NextScreen() {
    if (ElementCount() == 0) return;
    SetTarget(std::round(target_) + 1);
}

void ScrollSnap::PreviousScreen() {
    if (ElementCount() == 0) return;
    SetTarget(std::round(target_) - 1);
}

void ScrollSnap::SuppressClicks(bool suppress) {
    // A drag that ends over a button must not click it.
    if (suppress) engine().input.CancelPress();
}

void ScrollSnap::Update() {
    Input& in = engine().input;
    glm::vec2 window = engine().screenSize;
    if (in.GetMouseButtonDown(0) && !pressing_) {
        render::Rect r = layout::ScreenRect(gameObject(), window);
        if (r.Contains(in.pointer.x, in.pointer.y)) {
            pressing_ = true;
            dragging_ = false;
            pressPointer_ = in.pointer;
            pressPosition_ = position_;
            onPointerDown.Invoke();
        }
    }
    if (!pressing_) return;
    // Window pixels per element, so dividing the pointer's travel by it gives a distance in
    // elements.
    float unit = spacing * layout::ScaleOf(gameObject(), window);
    float moved = horizontal ? in.pointer.x - pressPointer_.x : pressPointer_.y - in.pointer.y;
    if (!dragging_ && std::abs(moved) > dragThreshold && unit > 0) {
        dragging_ = true;
        SuppressClicks(true);
    }
    if (dragging_) {
        // Dragging right brings the elements on the left in; the ends give a little, then hold.
        float pos = pressPosition_ - moved / unit;
        if (!wrap)
            pos = std::clamp(pos, -0.35f,
                             static_cast<float>(std::max(0, ElementCount() - 1)) + 0.35f);
        position_ = pos;
        target_ = pos;
    }
    if (in.GetMouseButton(0)) return;
    pressing_ = false;
    if (!dragging_) return;
    dragging_ = false;
    SuppressClicks(false);
    float start = std::round(pressPosition_);
    float snap = std::round(position_);
    float travelled = position_ - pressPosition_;
    // A short drag that rounds back to its start still steps once it reaches flickShare: from 2 to
    // 2.2 rounds to 2, but 0.2 exceeds 0.15, so it goes to 3. SetTarget clamps a step past the
    // ends.
    if (snap == start && std::abs(travelled) >= flickShare) snap += travelled > 0 ? 1 : -1;
    SetTarget(snap);
}

void ScrollSnap::LateUpdate() {
    if (!dragging_) {
        // The exponential keeps the glide's pace independent of frame rate: at speed 12 a 1/60 s
        // frame closes about 0.18 of the gap. Unscaled time keeps it moving when game time is
        // slowed.
        float k = 1 - std::exp(-snapSpeed * engine().time.unscaledDeltaTime);
        position_ += (target_ - position_) * k;
        if (std::abs(target_ - position_) < 0.001f) position_ = target_;
        // Round the ring, the row stands anywhere; keep the numbers near the elements' own.
        if (int n = ElementCount(); wrap && n > 0) {
            // Both numbers shift by whole rings, so the gap is kept: with 5 elements, target 5 and
            // position 4.3 become 0 and -0.7, which Layout draws the same.
            float shift = static_cast<float>(n) * std::floor(target_ / static_cast<float>(n));
            target_ -= shift;
            position_ -= shift;
        }
    }
    Layout();
}

void ScrollSnap::OnDisable() {
    pressing_ = dragging_ = false;
    SuppressClicks(false);
    position_ = target_;
}

void ScrollSnap::Layout() {
    auto list = Elements();
    int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i) {
        float d = static_cast<float>(i) - position_;
        // Takes the shorter way round: with 5 elements and position 0, element 4 has d = 4, which
        // becomes -1, just before the first.
        if (wrap && n > 0) d -= static_cast<float>(n) * std::round(d / static_cast<float>(n));
        glm::vec2 p = horizontal ? glm::vec2(d * spacing, 0) : glm::vec2(0, -d * spacing);
        list[i]->anchoredPosition = p;
        float s = 1 + (sideScale - 1) * std::min(std::abs(d), 1.0f);
        // On a ring an element leaves on one side and comes back on the other: it shrinks away
        // before it jumps rather than being seen to.
        if (wrap && n >= 3) {
            // With 5 elements the edge is 2.5: full size up to distance 2, nothing at 2.5. With
            // two, the neighbour at distance 1 would vanish, hence the minimum of three.
            float edge = static_cast<float>(n) / 2;
            s *= std::clamp((edge - std::abs(d)) / 0.5f, 0.0f, 1.0f);
        }
        list[i]->transform().SetLocalScale({s, s, 1});
    }
}

}  // namespace sc
