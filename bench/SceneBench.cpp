#include <benchmark/benchmark.h>

#include "bench/BenchWorld.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

namespace {

// Building the menu's objects from scene data: the one step of a load that happens inside a frame.
// The long-lived objects come first, as in the game, since the menu's buttons point at them.
void BM_BuildMainMenu(benchmark::State& state) {
    sc::Engine engine(bench::Registry(), bench::BenchOptions());
    std::string error;
    if (!engine.Instantiate("Persistent", engine.CreateScene("Boot"), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.Tick(0);  // their Start marks them to survive loads
    for (auto _ : state) {
        sc::Scene scene(engine, "MainMenu");
        sc::LoadError err;
        if (!engine.loader().BuildScene("MainMenu", scene, err)) {
            state.SkipWithError(err.Message().c_str());
            return;
        }
        benchmark::DoNotOptimize(scene.roots().size());
    }
}
BENCHMARK(BM_BuildMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace
