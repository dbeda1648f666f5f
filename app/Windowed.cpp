#include <cstdio>

#include "app/Runner.h"
#include "platform/core/Engine.h"
#include "platform/script/Script.h"

namespace sc {

// Replaced by the desktop front end; until then a window cannot open.
int RunWindowed(Engine&, const RunOptions&, Script*) {
    std::fprintf(stderr, "stuntcity: the windowed front end is not built yet; use --headless\n");
    return 1;
}

int RunRenderBenchMain(const RunOptions&) {
    std::fprintf(stderr, "stuntcity: --bench-render needs the desktop front end\n");
    return 1;
}

}  // namespace sc
