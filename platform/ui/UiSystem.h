#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/render/RenderTypes.h"

namespace sc {

class Engine;
class GameObject;
class Button;
class Component;
class UiDrawable;

// Draws the canvases of the loaded scenes in the screen's layers (UiDrawable.h) and routes the
// pointer to their buttons: a button is clicked when the pointer goes down on it and comes up
// on it, or on the place it stood when the press began (a carousel that glides on under a held
// finger does not move the click). Objects later in the tree draw on top and take the pointer
// first; graphics that are raycast targets stop it.
class UiSystem {
  public:
    explicit UiSystem(Engine& engine);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Before the frame's components run: pointer presses and releases of this frame.
    void HandlePointer();
    void Draw(render::UiPainter& painter);
    // Where an active UI object is on the screen now, in window pixels; nothing when it is not
    // shown.
    std::optional<render::Rect> RectOf(const GameObject& object);

    // The button last pressed (the selected UI object); absent once it has gone or once a press
    // lands on no button.
    GameObject* selected() const { return selected_.get(); }
    Button* hovered() const { return hovered_.get(); }
    // The painter of the OnGUI calls under way; null outside them.
    render::UiPainter* guiPainter() const { return guiPainter_; }
    // The share of the last frame's drawing that opaque panels above it hid, left out (0..1).
    float hiddenShare() const { return hiddenShare_; }

  private:
    struct Item {
        GameObject* object;
        render::Rect rect;
        float scale;     // its canvas's reference-to-window factor
        Button* button;  // the nearest at or above it
        int layer = 0;   // its root canvas's sorting order
    };
    // The root canvases (from the engine's index, in drawing order) and everything active under
    // them, each with its rectangle; then the overlays, by layer.
    void Collect(std::vector<Item>& out, std::vector<UiDrawable*>& overlays);
    void DrawItem(render::UiPainter& painter, const Item& item);
    void DrawGui(render::UiPainter& painter);
    void Walk(GameObject& o, const render::Rect& rect, float canvasScale,
              const GameObject* canvasObject, Button* button, std::vector<Item>& out);
    Button* ButtonAt(glm::vec2 p, const std::vector<Item>& items) const;

    Engine& engine_;
    Ref<Button> pressed_;
    render::Rect pressedRect_{};  // where the pressed button stood when the press began
    Ref<Button> hovered_;
    Ref<GameObject> selected_;
    glm::vec2 lastPointer_{-1, -1};
    render::UiPainter* guiPainter_ = nullptr;
    float hiddenShare_ = 0;
};

}  // namespace sc
