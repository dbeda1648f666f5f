#include "program/Game.h"

#include "app/Components.h"
#include "menu/Components.h"
#include "platform/ads/Components.h"
#include "platform/audio/Components.h"
#include "platform/physics/Components.h"
#include "platform/render/Components.h"
#include "platform/ui/Components.h"
#include "platform/vehicle/Components.h"
#include "profile/Components.h"
#include "services/Components.h"

namespace sc {

Registry BuildRegistry() {
    Registry r;
    RegisterUiComponents(r);
    RegisterAudioComponents(r);
    RegisterRenderComponents(r);
    RegisterPhysicsComponents(r);
    RegisterVehicleComponents(r);
    RegisterAdsComponents(r);
    RegisterAppComponents(r);
    RegisterProfileComponents(r);
    RegisterServicesComponents(r);
    RegisterMenuComponents(r);
    return r;
}

namespace {

Engine::Options EngineOptions(const RunOptions& o) {
    Engine::Options eo;
    eo.assets = o.assets;
    eo.seed = o.seed;
    return eo;
}

std::unique_ptr<SaveStore> OpenStore(const RunOptions& o) {
    return SaveStore::Open(o.saveDir ? *o.saveDir / "save.db" : SaveStore::DefaultPath());
}

}  // namespace

Game::Game(const RunOptions& o)
    : registry(BuildRegistry()),
      scriptCommands(BuildScriptCommands()),
      store(OpenStore(o)),
      // Scripted and screenshot runs record the addresses they would open.
      device(!o.headless && !o.script && !o.screenshot),
      engine(registry, EngineOptions(o)),
      audio(engine, audio::AudioBackend::CreateDefault(o.headless, o.assets)),
      physics(engine),
      ui(engine) {
    engine.services().store = store.get();
    engine.AddSystem(store.get());  // retries waiting writes after frames
    engine.services().device = &device;
}

}  // namespace sc
