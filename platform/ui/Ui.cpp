/*
 * Carries the behaviour of sliders and buttons. A held slider turns the pointer's place into a
 * value in Update, and LateUpdate stretches the fill to match, whoever set the value.
 */
#include "platform/ui/Ui.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiSystem.h"

namespace sc {

float Slider::normalizedValue() const {
    if (maxValue <= minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValue(float v) {
    // std::clamp needs ordered bounds; with maxValue below minValue the value becomes minValue.
    value = std::clamp(v, minValue, std::max(minValue, maxValue));
}

void Slider::Update() {
    const UiSystem* ui = engine().ui();
    const Input& in = engine().input;
    if (!interactable || !ui || ui->selected() != &gameObject() || !in.GetMouseButton(0)) return;
    const render::Rect r = layout::ScreenRect(gameObject(), engine().screenSize);
    if (r.w < 1) return;
    // Pointer x 150 on a bar 200 wide starting at 100 gives 0.25, so 2.5 on a 0..10 slider. Beyond
    // the bar it holds the end value.
    SetValue(minValue + std::clamp((in.pointer.x - r.x) / r.w, 0.0f, 1.0f) * (maxValue - minValue));
}

void Slider::LateUpdate() {
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = normalizedValue();
    }
}

bool Button::Press() {
    if (!interactable || !gameObject().activeInHierarchy()) return false;
    onClick.Invoke();
    return true;
}

Color Button::CurrentTint(bool hovered, bool pressed) const {
    if (!interactable) return disabledColor;
    if (pressed) return pressedColor;
    if (hovered) return highlightedColor;
    return normalColor;
}

}  // namespace sc
