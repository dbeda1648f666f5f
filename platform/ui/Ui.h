#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Registry.h"

namespace sc {

// Root of a UI tree. Everything under it is laid out in reference pixels and scaled to the window.
class Canvas : public Component {
  public:
    glm::vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;  // 0: scale by width, 1: by height
    int sortingOrder = 0;
    SC_REFLECT(Canvas) {
        t.SC_FIELD(referenceResolution).SC_FIELD(matchWidthOrHeight).SC_FIELD(sortingOrder);
    }
};

// A UI rectangle relative to its parent's: anchors (0..1), pivot, position of the pivot from the
// anchors' reference point, and size added to the anchors' span.
class RectTransform : public Component {
  public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0, 0};
    glm::vec2 sizeDelta{100, 100};
    SC_REFLECT(RectTransform) {
        t.SC_FIELD(anchorMin)
            .SC_FIELD(anchorMax)
            .SC_FIELD(pivot)
            .SC_FIELD(anchoredPosition)
            .SC_FIELD(sizeDelta);
    }
};

// Anything drawn on a canvas.
class Graphic : public Component {
  public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    SC_REFLECT(Graphic) { t.SC_FIELD(color).SC_FIELD(raycastTarget); }
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A label. Inline <color=yellow>…</color> and <color=#RRGGBB>…</color> tags colour parts of it.
class Text : public Graphic {
  public:
    std::string text;
    int fontSize = 28;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    SC_REFLECT(Text) {
        t.inherit<Graphic>().SC_FIELD(text).SC_FIELD(fontSize).SC_FIELD(alignment).SC_FIELD(bold);
    }
};

class Image : public Graphic {
  public:
    Sprite sprite;
    float cornerRadius = 0;
    bool preserveAspect = false;
    // Filled images (bars): the share drawn from the left.
    bool filled = false;
    float fillAmount = 1;
    SC_REFLECT(Image) {
        t.inherit<Graphic>()
            .SC_FIELD(sprite)
            .SC_FIELD(cornerRadius)
            .SC_FIELD(preserveAspect)
            .SC_FIELD(filled)
            .SC_FIELD(fillAmount);
    }
};

// A texture drawn as is, with a sub-rectangle (x, y, w, h in 0..1).
class RawImage : public Graphic {
  public:
    Texture texture;
    glm::vec4 uvRect{0, 0, 1, 1};
    SC_REFLECT(RawImage) { t.inherit<Graphic>().SC_FIELD(texture).SC_FIELD(uvRect); }
};

// A bar from minValue to maxValue; its fill rectangle's right anchor follows the value. An
// interactable slider with a Button on its object takes the pointer: pressed on the bar and held,
// the value follows the pointer along it.
class Slider : public Component {
  public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    Ref<RectTransform> fillRect;
    bool interactable = true;
    float normalizedValue() const;
    void SetValue(float v);
    void Update() override;
    void LateUpdate() override;
    SC_REFLECT(Slider) {
        t.SC_FIELD(value).SC_FIELD(minValue).SC_FIELD(maxValue).SC_FIELD(fillRect).SC_FIELD(
            interactable);
    }
};

// A clickable control. Its target graphic is tinted by state; clicks run the bindings.
class Button : public Component {
  public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    AudioClip clickSound;
    Event onClick;

    // What a click does; false (and nothing happens) when the button is inactive or not
    // interactable.
    bool Press();
    Color CurrentTint(bool hovered, bool pressed) const;
    SC_REFLECT(Button) {
        t.SC_FIELD(interactable)
            .SC_FIELD(targetGraphic)
            .SC_FIELD(normalColor)
            .SC_FIELD(highlightedColor)
            .SC_FIELD(pressedColor)
            .SC_FIELD(disabledColor)
            .SC_FIELD(clickSound)
            .SC_FIELD(onClick);
    }
};

}  // namespace sc
