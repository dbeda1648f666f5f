#pragma once
#include <string>

#include "platform/core/Codec.h"
#include "platform/render/RenderTypes.h"

namespace sc {
class Engine;
}

// Immediate-mode drawing for a component's OnGUI moment, in window pixels.
namespace sc::gui {

// They draw only inside the OnGUI calls of the engine's UI system; elsewhere they do nothing.
void Label(Engine& engine, const render::Rect& rect, const std::string& text, int fontSize = 24,
           Color color = {1, 1, 1, 1}, render::TextAlign align = render::TextAlign::Left);
void Box(Engine& engine, const render::Rect& rect, Color color);

}  // namespace sc::gui
