#include "program/GraphicsQuality.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Quality.h"
#include "platform/render/gl/GlWindow.h"

namespace sc {

void QualityChoice::Apply(render::gl::GlWindow& window, const Engine& engine,
                          const RunOptions& options) {
    if (auto q = ParseQuality(options.quality)) {
        window.SetQuality(q);
        return;
    }
    std::optional<render::Quality> stored;
    if (const SaveStore* store = engine.store()) {
        std::string problem;
        stored = StoredQuality(*store, &problem);
        if (!problem.empty() && problem != warned_) Log::Warning(problem);
        warned_ = std::move(problem);
    }
    window.SetQuality(stored);
}

}  // namespace sc
