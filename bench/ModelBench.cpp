#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/render/Model.h"

namespace {

namespace fs = std::filesystem;

// Reading every model the game ships, from the file to meshes in game coordinates with decoded
// pictures: what a first load of the cars costs. Each iteration reads every file afresh.
void BM_ModelLoad(benchmark::State& state) {
    const fs::path dir = fs::path(STUNTCITY_SOURCE_ASSETS) / "models";
    std::vector<fs::path> files;
    if (fs::exists(dir))
        for (auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".glb") files.push_back(e.path());
    if (files.empty()) {
        state.SkipWithError("no .glb files under assets/models");
        return;
    }
    std::sort(files.begin(), files.end());
    size_t triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        for (const fs::path& f : files) {
            sc::render::Model model;
            std::string error;
            if (!sc::render::ReadGlb(f, model, error)) {
                state.SkipWithError((f.string() + ": " + error).c_str());
                return;
            }
            for (const auto& p : model.primitives) triangles += p.indices.size() / 3;
            benchmark::DoNotOptimize(model.primitives.data());
        }
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_ModelLoad)->Unit(benchmark::kMillisecond);

}  // namespace
