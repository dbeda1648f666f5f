#include <benchmark/benchmark.h>

#include "bench/BenchWorld.h"
#include "platform/core/Engine.h"

namespace {

// The least a per-frame component can do: touch its own state.
class Spinner : public sc::Component {
  public:
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

void BM_FrameUpdate(benchmark::State& state) {
    sc::Engine engine(bench::Registry(), {});
    sc::Scene& scene = engine.CreateScene("Bench");
    for (int64_t i = 0; i < state.range(0); ++i) scene.CreateRoot("o").AddComponent<Spinner>();
    engine.Tick(1.0 / 60);  // Start for everyone
    for (auto _ : state) engine.Tick(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
