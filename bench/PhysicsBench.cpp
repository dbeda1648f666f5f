#include <benchmark/benchmark.h>

#include "bench/BenchWorld.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {

// One 0.02 s engine step of a city-sized world: 300 static boxes, 50 small dynamic boxes (asleep
// after settling on the ground, as props are most of the time).
void BM_PhysicsStep(benchmark::State& state) {
    sc::Engine engine(bench::Registry(), bench::BenchOptions());
    sc::Physics physics(engine);
    sc::Scene& scene = bench::CityBlocks(engine);
    for (int i = 0; i < 50; ++i) {
        sc::GameObject& b = scene.CreateRoot("Crate");
        b.transform().SetLocalPosition({static_cast<float>(i % 10) * 12 - 114,
                                        0.5f + 0.1f * (i % 3),
                                        static_cast<float>(i / 10) * 12 - 84});
        b.AddComponent<sc::Rigidbody>().mass = 20;
        b.AddComponent<sc::BoxCollider>();
    }
    for (int i = 0; i < 250; ++i) engine.Tick(0.02);  // settle
    for (auto _ : state) engine.Tick(0.02);
    state.counters["bodies"] = static_cast<double>(physics.BodyCount());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
