#include "program/FrameDriver.h"

#include <cstdio>

#include "platform/ads/AdsProvider.h"
#include "platform/audio/Audio.h"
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

// A full-screen ad stops the game as a phone stops an app behind one: no game time, physics or
// component moments, the game's sounds held. The ad runs on its own clock until it closes and the
// game goes on from where it stood. Real time passes, so real-time waits that ran out behind the
// ad are over on the first frame after it.
bool HeldBehindAd(Engine& engine, double seconds) {
    auto ads = AdsProvider::Existing(engine);
    const bool covered = ads && ads->CoversGame();
    if (Audio* audio = engine.audio()) audio->SetHeld(covered);
    if (!covered) return false;
    engine.time.unscaledTime += seconds;
    ads->RunCovering(seconds);
    return true;
}

}  // namespace

std::optional<int> RunFrame(Engine& engine, UiSystem& ui, Script* script, double seconds) {
    if (auto exit = StepScript(script, engine)) return exit;
    ui.HandlePointer();
    if (!HeldBehindAd(engine, seconds)) engine.Tick(seconds);
    if (script) script->FrameDone();
    return std::nullopt;
}

}  // namespace sc
