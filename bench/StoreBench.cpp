#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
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
    // The log's length now, in MB.
    double LogMegabytes() const {
        std::error_code ec;
        const auto bytes = fs::file_size(dir_ / "save.db-wal", ec);
        return ec ? 0.0 : static_cast<double>(bytes) / (1 << 20);
    }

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

// Percentiles and the worst of the calls' times, in microseconds, as counters.
void ReportTail(benchmark::State& state, std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) { return micros[static_cast<size_t>(q * (micros.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p99.9_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
    if (sc::Log::Contains("error: ")) state.SkipWithError("a write failed");
}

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
    // How long the flood left the log: it grows while writes outrun the folds.
    state.counters["log_MB"] = store.LogMegabytes();
    ReportTail(state, micros);
}
BENCHMARK(BM_SaveStoreWriteTail)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same tail at the game's pace: a burst of 5 writes every 50 ms (a frame that saves a few
// values, as a level's end does), for 12 s, so the worker folds and starts the log over between
// bursts as it does in play.
void BM_SaveStoreWriteGamePace(benchmark::State& state) {
    constexpr int kBursts = 240, kPerBurst = 5;
    TempStore store;
    sc::SaveStore& s = *store;
    std::vector<double> micros;
    micros.reserve(kBursts * kPerBurst);
    for (auto _ : state) {
        for (int b = 0; b < kBursts; ++b) {
            for (int i = 0; i < kPerBurst; ++i) {
                const auto start = std::chrono::steady_clock::now();
                s.WriteInt("progress.key." + std::to_string(i), b);
                micros.push_back(std::chrono::duration<double, std::micro>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ReportTail(state, micros);
}
BENCHMARK(BM_SaveStoreWriteGamePace)->Iterations(1)->Unit(benchmark::kMillisecond);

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
