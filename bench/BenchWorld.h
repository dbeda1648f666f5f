#pragma once
// The world the physics and vehicle benchmarks share: a large ground and a grid of 300 buildings.
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "program/Game.h"

namespace bench {

// The game's registry, built once for the benchmark process.
inline const sc::Registry& Registry() {
    static const sc::Registry registry = sc::BuildRegistry();
    return registry;
}

inline sc::Engine::Options BenchOptions() {
    sc::Engine::Options o;
    o.assets = STUNTCITY_SOURCE_ASSETS;
    o.seed = 1;
    return o;
}

// `offsetZ` moves the buildings away from where a benchmark needs open ground.
inline sc::Scene& CityBlocks(sc::Engine& engine, float offsetZ = 0) {
    sc::Scene& scene = engine.CreateScene("Bench");
    sc::GameObject& ground = scene.CreateRoot("Ground");
    ground.transform().SetLocalScale({400, 1, 400});
    ground.AddComponent<sc::ShapeCollider>().shape = sc::geometry::Shape::Plane;
    for (int i = 0; i < 300; ++i) {
        sc::GameObject& b = scene.CreateRoot("Building");
        b.transform().SetLocalPosition({static_cast<float>(i % 20) * 12 - 120, 4,
                                        static_cast<float>(i / 20) * 12 - 90 + offsetZ});
        b.AddComponent<sc::BoxCollider>().size = {6, 8, 6};
    }
    return scene;
}

}  // namespace bench
