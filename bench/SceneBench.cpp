#include <benchmark/benchmark.h>

#include "bench/BenchWorld.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

namespace {

// Building the menu's objects from scene data: the one step of a load that happens inside a frame.
void BM_BuildMainMenu(benchmark::State& state) {
    sc::Engine::Options o;
    o.assets = STUNTCITY_SOURCE_ASSETS;
    sc::Engine engine(bench::Registry(), o);
    for (auto _ : state) {
        sc::Scene scene(engine, "MainMenu");
        sc::LoadError err;
        if (!engine.loader().BuildScene("MainMenu", scene, err))
            state.SkipWithError(err.Message().c_str());
        benchmark::DoNotOptimize(scene.roots().size());
    }
}
BENCHMARK(BM_BuildMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace
