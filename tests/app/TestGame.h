/*
 * Gives a test its own engine, save store, device and scratch assets folder, and cleans them up
 * afterwards. A test writes scenes or prefabs as JSON text, calls Load to enter a scene, then
 * moves time on with Run in fixed steps, which keeps timings repeatable. The type registry and the
 * log are shared by the whole process.
 */
#pragma once
// A small engine with an in-memory store and a temporary assets folder, for game component tests.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/store/SaveStore.h"
#include "tests/TestRegistry.h"

namespace sc::test {

class TestGame {
  public:
    explicit TestGame(double asyncLoadSeconds = 0.6)
        : dir_(std::filesystem::temp_directory_path() /
               ("stuntcity-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))),
          store_(SaveStore::InMemory()) {
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "prefabs");
        // Lets a test search the log without finding lines from an earlier game in the same
        // process.
        Log::Clear();
        Engine::Options o;
        o.assets = dir_;
        o.seed = 7;
        o.asyncLoadSeconds = asyncLoadSeconds;
        engine_ = std::make_unique<Engine>(TestRegistry(), o);
        engine_->services().store = store_.get();
        engine_->services().device = &device_;
    }
    ~TestGame() {
        // The engine holds plain pointers to the store and device, so it goes first, while they
        // and the folder still exist.
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    Engine& engine() { return *engine_; }
    SaveStore& store() { return *store_; }
    Device& device() { return device_; }
    void WriteScene(const std::string& name, const std::string& json) {
        std::ofstream(dir_ / "scenes" / (name + ".json")) << json;
    }
    void WritePrefab(const std::string& name, const std::string& json) {
        std::ofstream(dir_ / "prefabs" / (name + ".json")) << json;
    }
    // Loads a scene at once and runs the frame that starts it.
    void Load(const std::string& name) {
        engine_->LoadScene(name);
        // The first frame builds the scene and the second starts its components; both have zero
        // length, so no game time passes.
        engine_->Tick(0);
        engine_->Tick(0);
    }
    // Advances whole frames of 1/60 s covering `seconds`.
    void Run(double seconds, double step = 1.0 / 60) {
        // Rounds to the nearest frame, since a quotient just under a whole number would otherwise
        // lose one: 4.98 s is 298.8 steps and runs 299.
        int frames = static_cast<int>(seconds / step + 0.5);
        for (int i = 0; i < frames; ++i) engine_->Tick(step);
    }

  private:
    static inline int counter_ = 0;
    std::filesystem::path dir_;
    std::unique_ptr<SaveStore> store_;
    Device device_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace sc::test
