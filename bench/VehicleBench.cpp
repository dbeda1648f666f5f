#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"

namespace {

// One 0.02 s engine step with the demo car driving in circles on a field among 300 static boxes.
void BM_VehicleStep(benchmark::State& state) {
    sc::Engine::Options o;
    o.assets = STUNTCITY_SOURCE_ASSETS;
    o.seed = 1;
    sc::Engine engine(o);
    sc::Physics physics(engine);
    sc::Scene& scene = engine.CreateScene("Bench");
    sc::GameObject& ground = scene.CreateRoot("Ground");
    ground.transform().localScale = {400, 1, 400};
    ground.AddComponent<sc::ShapeCollider>().shape = sc::render::Shape::Plane;
    for (int i = 0; i < 300; ++i) {
        sc::GameObject& b = scene.CreateRoot("Building");
        b.transform().localPosition = {static_cast<float>(i % 20) * 12 - 120, 4,
                                       static_cast<float>(i / 20) * 12 - 90 + 200};
        b.AddComponent<sc::BoxCollider>().size = {6, 8, 6};
    }
    sc::GameObject* car = engine.Instantiate("Cars/DemoCar", scene);
    if (!car) {
        state.SkipWithError("no DemoCar prefab");
        return;
    }
    car->transform().localPosition = {0, 0.55f, 0};
    // Capped, so the circle stays the same however long the benchmark runs.
    car->GetComponent<sc::CarController>()->maxSpeed = 60;
    engine.input.driving = {0.5f, 0, 0.6f, false, false};
    for (int i = 0; i < 100; ++i) engine.Tick(0.02);
    for (auto _ : state) engine.Tick(0.02);
    state.counters["kmh"] = car->GetComponent<sc::CarController>()->speed;
    state.counters["upright"] = car->transform().up().y;
}
BENCHMARK(BM_VehicleStep)->Unit(benchmark::kMicrosecond);

}  // namespace
