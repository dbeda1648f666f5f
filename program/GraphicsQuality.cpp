/*
 * Turns the run's option or the engine's setting into a single SetQuality call. Nothing is
 * remembered between calls, so each one decides afresh.
 */
#include "program/GraphicsQuality.h"

#include "platform/core/Engine.h"
#include "platform/render/Quality.h"
#include "platform/render/gl/GlWindow.h"

namespace sc {

void QualityChoice::Apply(render::gl::GlWindow& window, const Engine& engine,
                          const RunOptions& options) {
    if (auto q = ParseQuality(options.quality)) {
        window.SetQuality(q);
        return;
    }
    switch (engine.graphicsQuality) {
        case Engine::GraphicsQuality::Low:
            window.SetQuality(render::Quality::Low);
            break;
        case Engine::GraphicsQuality::High:
            window.SetQuality(render::Quality::High);
            break;
        case Engine::GraphicsQuality::Auto:
            // An empty optional names no quality, leaving the choice to the renderer.
            window.SetQuality(std::nullopt);
            break;
    }
}

}  // namespace sc
