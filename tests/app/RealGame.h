#pragma once
// The game's own assets in a test: an engine on them with an in-memory save store, and the way a
// --scene run enters a scene (the long-lived objects first, as the start-up chain leaves them).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"
#include "tests/TestRegistry.h"

namespace sc::test {

inline Engine::Options RealAssets(uint32_t seed = 3) {
    Engine::Options o;
    o.assets = STUNTCITY_SOURCE_ASSETS;
    o.seed = seed;
    return o;
}

// Members to put first in a fixture, before the services that attach to the engine.
struct RealGame {
    explicit RealGame(uint32_t seed = 3) : engine(TestRegistry(), RealAssets(seed)) {
        engine.services().store = store.get();
        Log::Clear();
    }
    std::unique_ptr<SaveStore> store = SaveStore::InMemory();
    Engine engine;
};

// Builds the long-lived objects, then loads `scene` at once and runs the frame that starts it.
inline void EnterScene(Engine& engine, const std::string& scene) {
    std::string error;
    Scene& boot = engine.CreateScene("Boot");
    EXPECT_NE(engine.Instantiate("Persistent", boot, &error), nullptr) << error;
    engine.Tick(0);
    engine.LoadScene(scene);
    engine.Tick(0);
    EXPECT_EQ(engine.activeScene()->name, scene);
}

}  // namespace sc::test
