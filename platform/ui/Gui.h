#pragma once
#include <string>

#include "platform/core/Codec.h"
#include "platform/render/RenderTypes.h"

// Immediate-mode drawing for a component's OnGUI moment, in window pixels.
namespace sc::gui {

void Label(const render::Rect& rect, const std::string& text, int fontSize = 24,
           Color color = {1, 1, 1, 1}, render::TextAlign align = render::TextAlign::Left);
void Box(const render::Rect& rect, Color color);

// Set by the UI system around the OnGUI calls; outside them the calls do nothing.
void SetPainter(render::UiPainter* painter);

}  // namespace sc::gui
