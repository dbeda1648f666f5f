#pragma once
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
};

// Parses the command line; false with `error` for anything it does not understand.
bool ParseArgs(const std::vector<std::string>& args, RunOptions& out, std::string& error);
std::filesystem::path DefaultAssetsDir();

class Script;
class Engine;
// Runs a script's commands due this frame; the process's exit code once it has finished or failed.
std::optional<int> StepScript(Script* script, Engine& engine);
int RunMain(int argc, char** argv);
// The windowed front end (desktop build).
int RunRenderBenchMain(const RunOptions& o);

}  // namespace sc
