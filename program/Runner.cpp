#include "program/Runner.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/ads/AdsSettings.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/gl/GlWindow.h"
#include "platform/script/Script.h"
#include "program/FrameDriver.h"
#include "program/Game.h"

namespace sc {

namespace fs = std::filesystem;

namespace {

struct BuildSettings {
    std::vector<std::string> scenes;
    std::string persistent;
};

bool ReadBuildSettings(const fs::path& assets, BuildSettings& out, std::string& error) {
    fs::path file = assets / "build.json";
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot open the build settings";
        return false;
    }
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        if (!j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty())
            throw std::runtime_error("at /scenes: expected a non-empty list of scene names");
        for (auto& s : j["scenes"]) {
            if (!s.is_string()) throw std::runtime_error("at /scenes: expected scene names");
            out.scenes.push_back(s.get<std::string>());
        }
        if (j.contains("persistent")) {
            if (!j["persistent"].is_string())
                throw std::runtime_error("at /persistent: expected a prefab name");
            out.persistent = j["persistent"].get<std::string>();
        }
    } catch (const std::exception& e) {
        error = file.string() + ": " + e.what();
        return false;
    }
    return true;
}

// A scene is a plain name with its file under scenes/: the build list's and the test tracks beside
// them. A path like "../prefabs/X" names a file but no scene: the loader would refuse it only after
// the boot objects were up, and the run would go on in the empty boot scene.
bool IsScene(Engine& engine, const std::string& name) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos)
        return false;
    return engine.loader().SceneExists(name);
}

// Starts the game: the build's first scene, or (with --scene) the long-lived objects and then NAME.
bool Boot(Engine& engine, const RunOptions& o, const BuildSettings& build, std::string& error) {
    if (o.scene.empty()) {
        engine.LoadScene(build.scenes.front());
        engine.Tick(0);
        return true;
    }
    if (!IsScene(engine, o.scene)) {
        error = "no scene \"" + o.scene + "\" in " + (engine.assets() / "scenes").string();
        return false;
    }
    Scene& boot = engine.CreateScene("Boot");
    if (!build.persistent.empty()) {
        std::string err;
        if (!engine.Instantiate(build.persistent, boot, &err)) {
            error = err;
            return false;
        }
    }
    engine.Tick(0);  // their Start marks them to survive
    engine.LoadScene(o.scene);
    engine.Tick(0);
    // A scene whose data does not load leaves the boot scene up; the log has said why.
    if (!engine.activeScene() || engine.activeScene()->name != o.scene) {
        error = "cannot load scene \"" + o.scene + "\"";
        return false;
    }
    return true;
}

// Checks every model, scene and prefab, and the ads settings, without starting the game. Scene data
// reads the models it names through the same library, so those are checked too.
int Validate(const RunOptions& o) {
    Registry registry = BuildRegistry();
    Engine engine(registry, {.assets = o.assets});
    std::string message;
    const int modelCount = engine.models() ? engine.models()->ValidateAll(message) : 0;
    if (modelCount < 0) {
        std::fprintf(stderr, "stuntcity: invalid model: %s\n", message.c_str());
        return 1;
    }
    int checked = 0;
    BuildSettings build;
    if (!ReadBuildSettings(o.assets, build, message)) {
        std::fprintf(stderr, "stuntcity: %s\n", message.c_str());
        return 1;
    }
    // Scenes are checked as the game loads them: with the long-lived objects already there, so
    // a reference to one of them (the ads front end) resolves.
    if (!build.persistent.empty()) {
        Scene& boot = engine.CreateScene("Boot");
        if (!engine.Instantiate(build.persistent, boot, &message)) {
            std::fprintf(stderr, "stuntcity: invalid scene data: %s\n", message.c_str());
            return 1;
        }
        engine.Tick(0);
    }
    if (!engine.loader().ValidateAll(message, &checked)) {
        std::fprintf(stderr, "stuntcity: invalid scene data: %s\n", message.c_str());
        return 1;
    }
    AdsSettings settings;
    if (fs::exists(o.assets / "ads.json") &&
        !LoadAdsSettings(o.assets / "ads.json", settings, message)) {
        std::fprintf(stderr, "stuntcity: invalid ads settings: %s\n", message.c_str());
        return 1;
    }
    std::printf("stuntcity: %d scene and prefab files and %d models are valid\n", checked,
                modelCount);
    return 0;
}

int RunHeadless(Game& game, const RunOptions& o, Script* script) {
    const double step = 1.0 / o.fps;
    for (;;) {
        game.engine.input.BeginFrame();
        if (auto exit = RunFrame(game.engine, game.ui, script, step)) return *exit;
        if (game.engine.quitRequested) return 0;
    }
}

}  // namespace

int RunMain(int argc, char** argv) {
    RunOptions o;
    std::string error;
    if (!ParseArgs(std::vector<std::string>(argv + 1, argv + argc), o, error)) {
        if (!error.empty()) std::fprintf(stderr, "stuntcity: %s\n", error.c_str());
        std::fputs(kUsage, stderr);
        return error.empty() ? 0 : 2;
    }
    // With a scene, the bench times the real game in that scene (below); without, a reference
    // scene.
    if (o.benchRender && o.scene.empty()) return RunRenderBenchMain(o);
    if (o.validate) return Validate(o);

    BuildSettings build;
    if (!ReadBuildSettings(o.assets, build, error)) {
        std::fprintf(stderr, "stuntcity: %s\n", error.c_str());
        return 1;
    }

    // A folder opens like a file and reads as an empty script, which would pass at once.
    std::error_code ec;
    if (o.script && fs::is_directory(*o.script, ec)) {
        std::fprintf(stderr, "stuntcity: %s: is a folder, not a script\n",
                     o.script->string().c_str());
        return 2;
    }

    Log::Info(Device::ProductName() + " Version: v" + Device::Version());
    // A script that does not parse exits before anything starts.
    std::unique_ptr<Script> script;
    if (o.script) {
        Registry registry = BuildRegistry();
        ScriptCommands commands = BuildScriptCommands();
        Script check(registry, commands);
        if (!check.Load(*o.script, error)) {
            std::fprintf(stderr, "stuntcity: %s\n", error.c_str());
            return 2;
        }
    }
    // The game is put together and booted while the window opens (the display, the GL driver and
    // the fonts take the longest part of a start); the frames then run on this thread alone.
    std::unique_ptr<Game> game;
    bool booted = false;
    std::string bootError;
    std::exception_ptr failure;
    auto start = [&] {
        try {
            game = std::make_unique<Game>(o);
            if (o.script) {
                script = std::make_unique<Script>(game->registry, game->scriptCommands);
                script->fps = o.fps;
                script->Load(*o.script, bootError);
            }
            booted = Boot(game->engine, o, build, bootError);
        } catch (...) {
            failure = std::current_exception();
        }
    };
    std::unique_ptr<render::gl::GlWindow> window;
#ifdef __EMSCRIPTEN__
    constexpr bool kThreads = false;  // the browser's page has one thread: boot, then the window
#else
    constexpr bool kThreads = true;
#endif
    if (o.headless || !kThreads) {
        start();
        if (!o.headless) window = OpenWindow(o, error);
    } else {
        std::thread starter(start);
        window = OpenWindow(o, error);
        starter.join();
    }
    if (failure) std::rethrow_exception(failure);
    if (!booted) {
        std::fprintf(stderr, "stuntcity: %s\n", bootError.c_str());
        return 1;
    }
    if (o.headless) return RunHeadless(*game, o, script.get());
    if (!window) {
        std::fprintf(stderr, "stuntcity: cannot open a window (%s); try --headless\n",
                     error.c_str());
        return 1;
    }
    return RunWindowed(game, o, script, window);
}

}  // namespace sc
