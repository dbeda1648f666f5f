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
    static void Reflect(TypeBuilder<Canvas>& t) {
        t.field("referenceResolution", &Canvas::referenceResolution)
            .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .field("sortingOrder", &Canvas::sortingOrder);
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
    static void Reflect(TypeBuilder<RectTransform>& t) {
        t.field("anchorMin", &RectTransform::anchorMin)
            .field("anchorMax", &RectTransform::anchorMax)
            .field("pivot", &RectTransform::pivot)
            .field("anchoredPosition", &RectTransform::anchoredPosition)
            .field("sizeDelta", &RectTransform::sizeDelta);
    }
};

// Anything drawn on a canvas.
class Graphic : public Component {
  public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    static void Reflect(TypeBuilder<Graphic>& t) {
        t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
    }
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
    static void Reflect(TypeBuilder<Text>& t) {
        t.inherit<Graphic>()
            .field("text", &Text::text)
            .field("fontSize", &Text::fontSize)
            .field("alignment", &Text::alignment)
            .field("bold", &Text::bold);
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
    static void Reflect(TypeBuilder<Image>& t) {
        t.inherit<Graphic>()
            .field("sprite", &Image::sprite)
            .field("cornerRadius", &Image::cornerRadius)
            .field("preserveAspect", &Image::preserveAspect)
            .field("filled", &Image::filled)
            .field("fillAmount", &Image::fillAmount);
    }
};

// A texture drawn as is, with a sub-rectangle (x, y, w, h in 0..1).
class RawImage : public Graphic {
  public:
    Texture texture;
    glm::vec4 uvRect{0, 0, 1, 1};
    static void Reflect(TypeBuilder<RawImage>& t) {
        t.inherit<Graphic>()
            .field("texture", &RawImage::texture)
            .field("uvRect", &RawImage::uvRect);
    }
};

// A bar from minValue to maxValue; its fill rectangle's right anchor follows the value.
class Slider : public Component {
  public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    Ref<RectTransform> fillRect;
    bool interactable = true;
    float normalizedValue() const;
    void SetValue(float v);
    void LateUpdate() override;
    static void Reflect(TypeBuilder<Slider>& t) {
        t.field("value", &Slider::value)
            .field("minValue", &Slider::minValue)
            .field("maxValue", &Slider::maxValue)
            .field("fillRect", &Slider::fillRect)
            .field("interactable", &Slider::interactable);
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
    static void Reflect(TypeBuilder<Button>& t) {
        t.field("interactable", &Button::interactable)
            .field("targetGraphic", &Button::targetGraphic)
            .field("normalColor", &Button::normalColor)
            .field("highlightedColor", &Button::highlightedColor)
            .field("pressedColor", &Button::pressedColor)
            .field("disabledColor", &Button::disabledColor)
            .field("clickSound", &Button::clickSound)
            .field("onClick", &Button::onClick);
    }
};

}  // namespace sc
