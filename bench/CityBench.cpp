#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchWorld.h"
#include "modes/GameplayManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/CarController.h"

namespace {

// Loading the city: its objects built from the prefab, woken, and their bodies made in the first
// physics step. Every district active, as at the start of a scene before its zones hide them.
void BM_CityWorldLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<sc::Engine>(bench::Registry(), bench::BenchOptions());
        auto physics = std::make_unique<sc::Physics>(*engine);
        sc::Scene& scene = engine->CreateScene("City");
        state.ResumeTiming();
        if (!engine->Instantiate("City/World", scene)) {
            state.SkipWithError("no City/World prefab");
            return;
        }
        engine->Tick(0.02);
        state.PauseTiming();
        physics.reset();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CityWorldLoad)->Unit(benchmark::kMillisecond);

// One 0.02 s engine step of the city with the hatchback driving circles in the harbour yard: with
// every district active (0), or only the harbour, as its zone leaves it (1).
void BM_CityPhysicsStep(benchmark::State& state) {
    sc::Engine engine(bench::Registry(), bench::BenchOptions());
    sc::Physics physics(engine);
    sc::Scene& scene = engine.CreateScene("City");
    if (!engine.Instantiate("City/World", scene)) {
        state.SkipWithError("no City/World prefab");
        return;
    }
    sc::GameObject* car = engine.Instantiate("Cars/Hatchback", scene);
    if (!car) {
        state.SkipWithError("no Hatchback prefab");
        return;
    }
    if (state.range(0) == 1)
        for (const char* other : {"World/Downtown", "World/Houses", "World/Park"})
            if (sc::GameObject* group = engine.Find(other)) group->SetActive(false);
    car->transform().SetLocalPosition({300, 0.75f, -300});
    engine.Tick(0.02);
    car->GetComponent<sc::CarController>()->maxSpeed = 60;
    engine.input.driving = {0.5f, 0, 0.6f, false, false};
    for (int i = 0; i < 100; ++i) engine.Tick(0.02);
    for (auto _ : state) engine.Tick(0.02);
    state.counters["kmh"] = car->GetComponent<sc::CarController>()->speed;
    state.counters["upright"] = car->transform().up().y;
}
BENCHMARK(BM_CityPhysicsStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
