#include "program/Game.h"

#include "app/Components.h"
#include "customization/Components.h"
#include "garage/Components.h"
#include "hud/Components.h"
#include "menu/Components.h"
#include "modes/Components.h"
#include "platform/ads/Components.h"
#include "platform/audio/Components.h"
#include "platform/core/Log.h"
#include "platform/physics/Components.h"
#include "platform/render/Components.h"
#include "platform/ui/Components.h"
#include "platform/vehicle/Components.h"
#include "profile/Components.h"
#include "props/Components.h"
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
    RegisterModesComponents(r);
    RegisterCustomizationComponents(r);
    RegisterPropsComponents(r);
    RegisterGarageComponents(r);
    RegisterHudComponents(r);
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

// The folder beside the save file: the remote configuration's cache and the analytics log.
std::filesystem::path StateDir(const RunOptions& o) {
    return o.saveDir ? *o.saveDir : SaveStore::DefaultPath().parent_path();
}

cloud::ServicesSettings LoadSettings(const RunOptions& o) {
    cloud::ServicesSettings s;
    std::string error;
    if (!cloud::LoadServicesSettings(o.assets / "services.json", s, &error))
        Log::Error(error + "; using the built-in settings");
    return s;
}

}  // namespace

Game::Game(const RunOptions& o)
    : registry(BuildRegistry()),
      scriptCommands(BuildScriptCommands()),
      store(OpenStore(o)),
      // Scripted and screenshot runs record the addresses they would open.
      device(!o.headless && !o.script && !o.screenshot),
      cloud(LoadSettings(o), o.assets, StateDir(o)),
      analytics(StateDir(o), cloud.settings().analyticsCollector, cloud.settings().timeoutSeconds,
                cloud.settings().batchSize),
      engine(registry, EngineOptions(o)),
      audio(engine, audio::AudioBackend::CreateDefault(o.headless, o.assets)),
      physics(engine),
      ui(engine) {
    engine.services().store = store.get();
    engine.AddSystem(store.get());  // retries waiting writes after frames
    engine.services().device = &device;
    engine.services().cloud = &cloud;
    engine.services().analytics = &analytics;
    engine.fullscreen = o.fullscreen;  // before the stored setting is read
    // Automated runs see a network unless their script takes it away, whatever this machine has,
    // and play the desktop whatever it is.
    if (o.headless || o.script || o.screenshot) {
        device.SetNetwork(true);
    } else {
        device.platformCode = Device::SystemPlatformCode();
        device.touchScreen = Device::SystemTouchScreen();
    }
}

}  // namespace sc
