// Scene and prefab files: the bytes become a scene and a prefab of the same name, loaded through
// the real loader into a full headless game (after the long-lived objects, as `--scene` does),
// then a few frames run so the objects built wake, start and update.
#include "fuzz/support/FuzzSupport.h"
#include "platform/core/Engine.h"
#include "program/FrameDriver.h"
#include "program/Game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sc;
    fuzz::QuietLog();
    const auto& assets = fuzz::OverlayAssets();
    fuzz::WriteFile(assets / "scenes" / "Fuzz.json", data, size);
    fuzz::WriteFile(assets / "prefabs" / "Fuzz.json", data, size);

    Game game(fuzz::HeadlessOptions());
    fuzz::BootScene(game, "Fuzz", 3);
    if (Scene* scene = game.engine.activeScene()) {
        game.engine.Instantiate("Fuzz", *scene);
        game.engine.input.BeginFrame();
        RunFrame(game.engine, game.ui, nullptr, 1.0 / 60);
    }
    return 0;
}
