#include "program/FrameDriver.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/script/Script.h"
#include "platform/ui/UiSystem.h"

namespace sc {

namespace {

std::optional<int> StepScript(Script* script, Engine& engine) {
    if (!script) return std::nullopt;
    Script::Status st = script->Step(engine);
    if (st == Script::Status::Failed) {
        std::fprintf(stderr, "script failed: %s\n", script->failure().c_str());
        return 1;
    }
    if (st == Script::Status::Quit || st == Script::Status::Done) return 0;
    return std::nullopt;
}

}  // namespace

std::optional<int> RunFrame(Engine& engine, UiSystem& ui, Script* script, double seconds) {
    if (auto exit = StepScript(script, engine)) return exit;
    ui.HandlePointer();
    engine.Tick(seconds);
    if (script) script->FrameDone();
    return std::nullopt;
}

}  // namespace sc
