#include <benchmark/benchmark.h>

#include "bench/BenchWorld.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"

namespace {

// One 0.02 s engine step with a model car (the hatchback) driving in circles on a field among 300
// static boxes.
void BM_VehicleStep(benchmark::State& state) {
    sc::Engine engine(bench::Registry(), bench::BenchOptions());
    sc::Physics physics(engine);
    sc::Scene& scene = bench::CityBlocks(engine, 200);
    sc::GameObject* car = engine.Instantiate("Cars/Hatchback", scene);
    if (!car) {
        state.SkipWithError("no Hatchback prefab");
        return;
    }
    car->transform().SetLocalPosition({0, 0.55f, 0});
    engine.Tick(0.02);  // the car tunes itself before its first frame
    // Capped after that, so the circle stays the same however long the benchmark runs.
    car->GetComponent<sc::CarController>()->maxSpeed = 60;
    engine.input.driving = {0.5f, 0, 0.6f, false, false};
    for (int i = 0; i < 100; ++i) engine.Tick(0.02);
    for (auto _ : state) engine.Tick(0.02);
    state.counters["kmh"] = car->GetComponent<sc::CarController>()->speed;
    state.counters["upright"] = car->transform().up().y;
}
BENCHMARK(BM_VehicleStep)->Unit(benchmark::kMicrosecond);

}  // namespace
