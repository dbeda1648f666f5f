#pragma once
#include <memory>

#include "platform/analytics/Analytics.h"
#include "platform/audio/Audio.h"
#include "platform/cloud/CloudServices.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/device/Device.h"
#include "platform/physics/Physics.h"
#include "platform/script/ScriptCommands.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/UiSystem.h"
#include "program/CommandLine.h"

namespace sc {

// Every component type scene data may name: the platform's, then the game's.
Registry BuildRegistry();
// Every script command: the built-ins, then each module's.
ScriptCommands BuildScriptCommands();

// The program put together, each part after what it needs: the registry, the save store, the
// device, the engine, then the services components reach through it. Members end in reverse order,
// so the services detach before the engine ends its scenes, and the store outlives them all.
class Game {
  public:
    explicit Game(const RunOptions& options);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Registry registry;
    ScriptCommands scriptCommands;
    std::unique_ptr<SaveStore> store;
    Device device;
    CloudServices cloud;
    Analytics analytics;
    Engine engine;
    Audio audio;
    Physics physics;
    UiSystem ui;
};

}  // namespace sc
