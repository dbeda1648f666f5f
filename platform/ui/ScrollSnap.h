#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// A snapping carousel. Its elements are laid out in a row (or a column) around the current one,
// `spacing` reference pixels apart, and glide to wherever the current element changes. The player
// drags it with the pointer; on release it snaps to the nearest element, or to the neighbour when
// flicked far enough. With `wrap`, advancing past the last element comes back to the first and the
// row is laid out as a ring, so both neighbours of every element show.
class ScrollSnap : public Component {
  public:
    // The elements in order; empty, the children of `content` (or of this object) that have a
    // RectTransform.
    std::vector<Ref<RectTransform>> elements;
    Ref<RectTransform> content;
    bool horizontal = true;
    float spacing = 400;
    bool wrap = false;
    float snapSpeed = 12;      // approach rate per second; higher is snappier
    float sideScale = 1;       // scale of an element one step from the centre
    float dragThreshold = 10;  // window pixels a press must travel before it drags
    float flickShare = 0.15f;  // share of `spacing` that turns a short drag into a step
    int currentScreen = 0;
    Event onPointerDown;  // the player touched the carousel
    Event onScreenChanged;

    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    // Makes `index` current at once, without gliding there. Out of range: clamped, or taken round
    // the ring when wrapping.
    void GoToScreen(int index);
    // Glides to the next or previous element; at the ends it stays unless wrapping.
    void NextScreen();
    void PreviousScreen();
    void ScrollToScreen(int index);

    int ElementCount() const;
    // Where the row stands, in elements (2.5: half-way between elements 2 and 3).
    float position() const { return position_; }
    bool dragging() const { return dragging_; }

    SC_REFLECT(ScrollSnap) {
        t.SC_FIELD(elements)
            .SC_FIELD(content)
            .SC_FIELD(horizontal)
            .SC_FIELD(spacing)
            .SC_FIELD(wrap)
            .SC_FIELD(snapSpeed)
            .SC_FIELD(sideScale)
            .SC_FIELD(dragThreshold)
            .SC_FIELD(flickShare)
            .SC_FIELD(currentScreen)
            .SC_FIELD(onPointerDown)
            .SC_FIELD(onScreenChanged)
            .SC_OP(GoToScreen)
            .SC_OP(NextScreen)
            .SC_OP(PreviousScreen)
            .SC_OP(ScrollToScreen);
    }

  private:
    std::vector<RectTransform*> Elements() const;
    void SetTarget(float target);
    int IndexOf(float pos) const;
    void Layout();
    void SuppressClicks(bool suppress);

    float position_ = 0;
    float target_ = 0;
    bool pressing_ = false;
    bool dragging_ = false;
    glm::vec2 pressPointer_{0, 0};
    float pressPosition_ = 0;
};

}  // namespace sc
