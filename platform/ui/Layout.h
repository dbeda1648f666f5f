#pragma once
#include <glm/glm.hpp>

#include "platform/render/RenderTypes.h"

namespace sc {

class GameObject;
class Canvas;

// Where UI objects sit on the window. Rectangles are in window pixels, top-left origin; a canvas
// maps its reference resolution onto the window, matching width or height by its setting.
namespace layout {

float CanvasScale(const Canvas& canvas, glm::vec2 window);
// The object's rectangle: its RectTransform inside its parent's rectangle; an object without one
// takes its parent's. Objects outside any canvas get the whole window.
render::Rect ScreenRect(const GameObject& object);
render::Rect ScreenRect(const GameObject& object, glm::vec2 window);
// Reference-to-window factor of the canvas the object sits under (1 outside a canvas).
float ScaleOf(const GameObject& object, glm::vec2 window);

}  // namespace layout
}  // namespace sc
