#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"

namespace {

namespace fs = std::filesystem;

// A store file in its own directory, removed with it.
class TempStore {
  public:
    TempStore() {
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("stuntcity-bench-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(dir_);
        store_ = sc::SaveStore::Open(dir_ / "save.db");
    }
    ~TempStore() {
        store_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;
    sc::SaveStore& operator*() { return *store_; }

  private:
    fs::path dir_;
    std::unique_ptr<sc::SaveStore> store_;
};

void BM_SaveStoreWrite(benchmark::State& state) {
    TempStore store;
    const std::string keys[] = {"progress.coins", "progress.level", "garage.car.3.color",
                                "stats.best_lap_ms"};
    sc::SaveStore& s = *store;
    int32_t i = 0;
    for (auto _ : state) {
        s.WriteInt(keys[i & 3], i);
        ++i;
    }
    if (sc::Log::Contains("error: ")) state.SkipWithError("a write failed");
}
BENCHMARK(BM_SaveStoreWrite);

// The latency of single writes, as a frame sees it: the median hides a rare stall (a checkpoint
// folding the log into the file), so the tail and the worst call are what this reports.
void BM_SaveStoreWriteTail(benchmark::State& state) {
    constexpr int kCalls = 100000;
    TempStore store;
    sc::SaveStore& s = *store;
    std::vector<std::string> keys;
    for (int k = 0; k < 64; ++k) keys.push_back("progress.key." + std::to_string(k));
    std::vector<double> micros(kCalls);
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            const auto start = std::chrono::steady_clock::now();
            s.WriteInt(keys[static_cast<size_t>(i) % keys.size()], i);
            const auto end = std::chrono::steady_clock::now();
            micros[static_cast<size_t>(i)] =
                std::chrono::duration<double, std::micro>(end - start).count();
        }
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) { return micros[static_cast<size_t>(q * (kCalls - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p99.9_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
    if (sc::Log::Contains("error: ")) state.SkipWithError("a write failed");
}
BENCHMARK(BM_SaveStoreWriteTail)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SaveStoreRead(benchmark::State& state) {
    TempStore store;
    for (int k = 0; k < 200; ++k) (*store).WriteInt("filler." + std::to_string(k), k);
    (*store).WriteInt("progress.coins", 1234);
    const sc::SaveStore& s = *store;
    const std::string_view key = "progress.coins";
    for (auto _ : state) benchmark::DoNotOptimize(s.ReadInt(key));
}
BENCHMARK(BM_SaveStoreRead);

}  // namespace
