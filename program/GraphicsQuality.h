#pragma once
#include "program/CommandLine.h"

namespace sc {

class Engine;
namespace render::gl {
class GlWindow;
}

// Picks the quality the window draws at, every frame, so a change on the settings screen shows at
// once: the command line's (--quality), else the player's setting (Engine::graphicsQuality, read
// from the save store by the game's settings), else, for Auto, the renderer's own measure.
class QualityChoice {
  public:
    void Apply(render::gl::GlWindow& window, const Engine& engine, const RunOptions& options);
};

}  // namespace sc
