#pragma once
#include <optional>

#include "platform/render/gl/GlWindow.h"

namespace sc::render::gl {

// Reference scene: 2,000 lit meshes of mixed shapes and colours under a slowly orbiting camera,
// plus a HUD of rects, images and text through the painter. Renders `frames` frames after a
// warm-up (vsync off) and prints "render: median X ms, p95 Y ms over N frames at WxH".
// Returns 0, or 1 when no window could be opened.
// `quality`: the one to draw at; nothing lets the renderer choose, as the game does.
int RunRenderBench(const WindowOptions& options, int frames, std::optional<Quality> quality);

}  // namespace sc::render::gl
