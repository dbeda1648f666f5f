// Scripts: parsed against the real command table, then run for a bounded number of frames on a
// tiny scene in a full headless game. `dump FILE` lines are dropped first: they write wherever
// the script says.
#include "platform/script/Script.h"

#include <sstream>

#include "fuzz/support/FuzzSupport.h"
#include "platform/core/Engine.h"
#include "program/FrameDriver.h"
#include "program/Game.h"

namespace {

constexpr int kMaxFrames = 240;  // 4 s of game time at 60 frames a second
constexpr const char* kTinyScene = R"({"objects": [
  {"prefab": "Placeholder", "fields": {"Placeholder": {"title": "FUZZ"}}},
  {"prefab": "LoadingScreen"}
]})";

std::string WithoutDumps(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string out, line;
    while (std::getline(in, line)) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line.compare(first, 4, "dump") == 0) continue;
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sc;
    fuzz::QuietLog();
    static const bool written = [] {
        fuzz::WriteFile(fuzz::OverlayAssets() / "scenes" / "FuzzScript.json", kTinyScene);
        return true;
    }();
    (void)written;

    Game game(fuzz::HeadlessOptions());
    Script script(game.registry, game.scriptCommands);
    std::string error;
    if (!script.Parse(WithoutDumps(data, size), "fuzz.txt", error)) return 0;
    fuzz::BootScene(game, "FuzzScript", 0);
    // The frame driver's order, with the script stepped here so a failing expectation ends the
    // input quietly instead of printing.
    for (int i = 0; i < kMaxFrames && !game.engine.quitRequested; ++i) {
        game.engine.input.BeginFrame();
        if (script.Step(game.engine) != Script::Status::Running) break;
        RunFrame(game.engine, game.ui, nullptr, 1.0 / 60);
        script.FrameDone();
    }
    return 0;
}
