#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sc {

struct RunOptions {
    bool headless = false;
    bool validate = false;
    bool benchRender = false;
    std::filesystem::path assets;
    std::optional<std::filesystem::path> saveDir;
    int fps = 60;
    uint32_t seed = 0;
    std::string scene;
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> screenshot;
    double screenshotAfter = 3.0;
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string quality;  // "low" or "high" for the run, over the stored setting; "" for none
};

// Parses the command line; false with `error` for anything it does not understand.
bool ParseArgs(const std::vector<std::string>& args, RunOptions& out, std::string& error);
std::filesystem::path DefaultAssetsDir();
extern const char* const kUsage;

}  // namespace sc
