#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchWorld.h"
#include "modes/GameplayManager.h"
#include "platform/ads/AdsProvider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/CarController.h"
#include "program/FrameDriver.h"
#include "program/Game.h"
#include "services/AdsManager.h"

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

namespace {

// A save folder of the benchmark's own, removed when it ends however it ends.
struct BenchSaveDir {
    std::filesystem::path path;
    explicit BenchSaveDir(const std::string& tag)
        : path(std::filesystem::temp_directory_path() /
               ("stuntcity-bench-" + tag + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~BenchSaveDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

sc::RunOptions HeadlessOptions(const BenchSaveDir& dir) {
    sc::RunOptions o;
    o.headless = true;
    o.assets = STUNTCITY_SOURCE_ASSETS;
    o.seed = 1;
    o.saveDir = dir.path;
    return o;
}

// The long-lived objects, then the city, as the program builds them; false (and the benchmark
// skipped) when they cannot be built.
bool LoadCity(sc::Game& game, benchmark::State& state) {
    std::string error;
    if (!game.engine.Instantiate("Persistent", game.engine.CreateScene("Boot"), &error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    game.engine.Tick(0);
    game.engine.LoadScene("CityGameplay");
    game.engine.Tick(0);
    return true;
}

// One headless game frame of the city scene as `--headless --scene CityGameplay` runs it (1/60 s:
// the pointer, the components, the physics steps due), the car standing at the start (0) or
// driving with the throttle held (1). The whole game is built as the program builds it.
void BM_CityFrame(benchmark::State& state) {
    const BenchSaveDir dir("");
    {
        sc::Game game(HeadlessOptions(dir));
        if (!LoadCity(game, state)) return;
        if (state.range(0) == 1) game.engine.input.driving.throttle = 1;
        // Ten game seconds first: the loose boards along the city's edge settle in their first
        // seconds at several times the cost of a later frame, and a shorter warm-up leaves the
        // figure to depend on how many iterations the library picks.
        for (int i = 0; i < 600; ++i) sc::RunFrame(game.engine, game.ui, nullptr, 1.0 / 60);
        // A full-screen ad would cover the drive before long; the remote configuration has
        // answered by now.
        if (sc::AdsManager::instance) sc::AdsManager::instance->disableAds = true;
        // Frames behind a full-screen ad run the ad's clock alone and would time nothing.
        if (auto ads = sc::AdsProvider::Existing(game.engine); ads && ads->CoversGame())
            state.SkipWithError("a full-screen ad covers the game");
        for (auto _ : state) sc::RunFrame(game.engine, game.ui, nullptr, 1.0 / 60);
        // Game seconds per wall second, the headless run's speed.
        state.counters["speedup"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60,
                                                       benchmark::Counter::kIsRate);
    }
}
BENCHMARK(BM_CityFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Painting the city's HUD once, as a window does each frame (the painter behind takes nothing),
// with the minimap shown (0) or put away (1): the difference is the map's share. The car has
// driven 2 s up the start road.
void BM_CityHudDraw(benchmark::State& state) {
    struct Sink : sc::render::UiPainter {
        void FillRect(const sc::render::Rect&, glm::vec4, float) override {}
        void FrameRect(const sc::render::Rect&, glm::vec4, float, float) override {}
        void Image(const sc::render::Rect&, const std::string&, glm::vec4, glm::vec2,
                   glm::vec2) override {}
        void Text(const sc::render::Rect&, const std::string&, float, glm::vec4,
                  sc::render::TextAlign, sc::render::TextVAlign) override {}
        glm::vec2 MeasureText(const std::string& s, float size) override {
            return {static_cast<float>(s.size()) * size * 0.5f, size};
        }
        void PushClip(const sc::render::Rect&) override {}
        void PopClip() override {}
    } sink;
    const BenchSaveDir dir("hud-");
    {
        sc::Game game(HeadlessOptions(dir));
        if (!LoadCity(game, state)) return;
        game.engine.input.driving.throttle = 1;
        for (int i = 0; i < 120; ++i) sc::RunFrame(game.engine, game.ui, nullptr, 1.0 / 60);
        game.engine.input.driving.throttle = 0;
        if (sc::GameObject* map = game.engine.Find("Hud/Minimap"); map && state.range(0) == 1)
            map->SetActive(false);
        for (auto _ : state) game.ui.Draw(sink);
    }
}
BENCHMARK(BM_CityHudDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
