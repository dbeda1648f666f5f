#pragma once
#include <string>

#include "program/CommandLine.h"

namespace sc {

class Engine;
namespace render::gl {
class GlWindow;
}

// Picks the quality the window draws at, every frame, so a change on the settings screen shows at
// once: the command line's (--quality), else the player's stored choice, else the renderer's own
// measure. A stored value that is neither "low" nor "high" is logged once, and left as it is.
class QualityChoice {
  public:
    void Apply(render::gl::GlWindow& window, const Engine& engine, const RunOptions& options);

  private:
    std::string warned_;
};

}  // namespace sc
