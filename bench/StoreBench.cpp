#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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
