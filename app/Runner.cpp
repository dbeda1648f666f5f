/*
 * Turns the command line into options and does what they ask: a render benchmark, a check of the
 * data files, or a game. For a game, RunMain creates the engine, reads the build settings, loads
 * any script, opens the save store, adds sound and physics, boots the first scene and enters the
 * headless or windowed loop. Those steps depend on each other, so their order matters. RunMain
 * itself returns 2 for a bad command line or a script that does not load, and 1 for bad data or a
 * failed boot.
 */
#include "app/Runner.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/ads/AdsSettings.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/device/Device.h"
#include "platform/physics/Physics.h"
#include "platform/script/Script.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/UiSystem.h"

namespace sc {

namespace fs = std::filesystem;

static const char* kUsage =
    "usage: stuntcity [--headless] [--assets DIR] [--save-dir DIR] [--fps N] [--seed N] [--scene "
    "NAME]\n"
    "                 [--script FILE] [--screenshot FILE [--after SECONDS]] [--fullscreen]\n"
    "                 [--size WxH] [--validate] [--bench-render]\n";

fs::path DefaultAssetsDir() {
    // Beside the executable first (an installed copy), then the source tree it was built from.
    std::error_code ec;
    // A failed read sets ec instead of throwing, and the search falls through to the path fixed at
    // build time.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the executable's folder and stops before the root: for /opt/game/bin/x it
        // tries /opt/game/bin, /opt/game, then /opt. The nearest folder with assets/build.json
        // wins.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path())
            if (fs::exists(dir / "assets" / "build.json")) return dir / "assets";
    }
    return STUNTCITY_SOURCE_ASSETS;
}

bool ParseArgs(const std::vector<std::string>& args, RunOptions& o, std::string& error) {
    // Set before the loop so that --assets can replace it.
    o.assets = DefaultAssetsDir();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the outer loop does not read it as an option. The reference
        // a still names the option, which the error messages rely on.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto number = [&](double& out, double lo, double hi) {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            out = std::strtod(v.c_str(), &end);
            // strtod stops at the first character it cannot use, so *end is non-zero for "60x" and
            // the value is refused; an empty string is caught separately.
            if (!end || *end || v.empty() || out < lo || out > hi) {
                error = a + " takes a number from " + std::to_string(static_cast<long long>(lo)) +
                        " to " + std::to_string(static_cast<long long>(hi)) + ", not \"" + v + "\"";
                return false;
            }
            return true;
        };
        std::string s;
        double d = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--validate") {
            o.validate = true;
        } else if (a == "--bench-render") {
            o.benchRender = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--assets") {
            if (!value(s)) return false;
            o.assets = s;
        } else if (a == "--save-dir") {
            if (!value(s)) return false;
            o.saveDir = fs::path(s);
        } else if (a == "--fps") {
            if (!number(d, 1, 1000)) return false;
            // The fraction is dropped, 59.9 becoming 59. The lower bound of 1 keeps the frame
            // step's division away from zero.
            o.fps = static_cast<int>(d);
        } else if (a == "--seed") {
            // The upper bound is the largest uint32_t, so the cast below cannot overflow.
            if (!number(d, 0, 4294967295.0)) return false;
            o.seed = static_cast<uint32_t>(d);
        } else if (a == "--scene") {
            if (!value(s)) return false;
            o.scene = s;
        } else if (a == "--script") {
            if (!value(s)) return false;
            o.script = fs::path(s);
        } else if (a == "--screenshot") {
            if (!value(s)) return false;
            o.screenshot = fs::path(s);
        } else if (a == "--after") {
            if (!number(o.screenshotAfter, 0, 36000)) return false;
        } else if (a == "--size") {
            if (!value(s)) return false;
            int w = 0, h = 0;
            // Both numbers must be read and lie within 320 to 8192 and 240 to 8192; the options
            // stay untouched until they do.
            if (std::sscanf(s.c_str(), "%dx%d", &w, &h) != 2 || w < 320 || h < 240 || w > 8192 ||
                h > 8192) {
                error = "--size takes WIDTHxHEIGHT, e.g. 1920x1080";
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--help" || a == "-h") {
            // False with an empty error means help was asked for: RunMain then prints the usage
            // alone and returns 0 instead of 2.
            error = "";
            return false;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    return true;
}

namespace {

struct BuildSettings {
    std::vector<std::string> scenes;
    std::string persistent;
};

// Its own checks throw inside the try block, so they share the handler with the parser's errors
// and each message gets the file's path in front.
bool ReadBuildSettings(const fs::path& assets, BuildSettings& out, std::string& error) {
    fs::path file = assets / "build.json";
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot open the build settings";
        return false;
    }
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        // Boot takes the first scene without checking, so an empty list has to be refused here.
        if (!j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty())
            throw std::runtime_error("at /scenes: expected a non-empty list of scene names");
        for (auto& s : j["scenes"]) {
            if (!s.is_string()) throw std::runtime_error("at /scenes: expected scene names");
            out.scenes.push_back(s.get<std::string>());
        }
        // The long-lived prefab is optional; without the entry the name stays empty and Boot skips
        // it.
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

std::unique_ptr<SaveStore> OpenStore(const RunOptions& o) {
    // A given save folder gets its own save.db; otherwise the store's default path is used.
    fs::path path = o.saveDir ? *o.saveDir / "save.db" : SaveStore::DefaultPath();
    return SaveStore::Open(path);
}

// Starts the game: the build's first scene, or (with --scene) the long-lived objects and then NAME.
bool Boot(Engine& engine, const RunOptions& o, const BuildSettings& build, std::string& error) {
    if (o.scene.empty()) {
        engine.LoadScene(build.scenes.front());
        engine.Tick(0);
        return true;
    }
    // Checked before anything is created, so a mistyped name ends with a message naming the folder
    // searched.
    if (!engine.loader().SceneExists(o.scene)) {
        error = "no scene \"" + o.scene + "\" in " + (engine.assets() / "scenes").string();
        return false;
    }
    // A scene to hold the long-lived prefab until the tick below has run its Start; only then may
    // the requested scene be loaded.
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
    return true;
}

}  // namespace

// An empty result means carry on, which is also the answer without a script. Quit and Done both
// end the process with 0, a failure with 1.
std::optional<int> StepScript(Script* script, Engine& engine) {
    if (!script) return std::nullopt;
    Script::Status st = script->Step(engine);
    if (st == Script::Status::Failed) {
        std::fprintf(stderr, "script failed: %s\n", script->failure().c_str());
        return 1;
    }
    if (st == Script::Status::Quit || st == Script::Status::Done) return 0;
    return std::nullopt;
}

namespace {

int RunHeadless(Engine& engine, const RunOptions& o, Script* script) {
    // Game time moves by a fixed step, 1/60 s at 60 fps, however long the frame really takes.
    const double step = 1.0 / o.fps;
    UiSystem ui(engine);
    for (;;) {
        // The script steps after the input's new frame begins and before the pointer and the tick,
        // so what it does is in place for both in the same frame. Without a script, only
        // quitRequested ends this loop.
        engine.input.BeginFrame();
        if (auto exit = StepScript(script, engine)) return *exit;
        ui.HandlePointer();
        engine.Tick(step);
        if (script) script->FrameDone();
        if (engine.quitRequested) return 0;
    }
}

}  // namespace

int RunWindowed(Engine& engine, const RunOptions& o, Script* script);

int RunMain(int argc, char** argv) {
    RunOptions o;
    std::string error;
    if (!ParseArgs(std::vector<std::string>(argv + 1, argv + argc), o, error)) {
        if (!error.empty()) std::fprintf(stderr, "stuntcity: %s\n", error.c_str());
        std::fputs(kUsage, stderr);
        return error.empty() ? 0 : 2;
    }
    // Returns before the engine or the save store exists.
    if (o.benchRender) return RunRenderBenchMain(o);

    Engine::Options eo;
    eo.assets = o.assets;
    eo.seed = o.seed;
    // Declared ahead of the script, store, sound and physics, so it is destroyed after them; sound
    // and physics are built on it.
    Engine engine(eo);

    if (o.validate) {
        std::string message;
        int checked = 0;
        // The check returns before the save store is opened, so it needs no save folder.
        if (!engine.loader().ValidateAll(message, &checked)) {
            std::fprintf(stderr, "stuntcity: invalid scene data: %s\n", message.c_str());
            return 1;
        }
        AdsSettings settings;
        // A missing ads.json is accepted; only one that is present and fails to load is an error.
        if (fs::exists(o.assets / "ads.json") &&
            !LoadAdsSettings(o.assets / "ads.json", settings, message)) {
            std::fprintf(stderr, "stuntcity: invalid ads settings: %s\n", message.c_str());
            return 1;
        }
        std::printf("stuntcity: %d scene and prefab files are valid\n", checked);
        return 0;
    }

    BuildSettings build;
    if (!ReadBuildSettings(o.assets, build, error)) {
        std::fprintf(stderr, "stuntcity: %s\n", error.c_str());
        return 1;
    }

    std::unique_ptr<Script> script;
    // Comes before Load, so the extensions are registered by the time a script is read.
    RegisterScriptExtensions();
    if (o.script) {
        script = std::make_unique<Script>();
        script->fps = o.fps;
        if (!script->Load(*o.script, error)) {
            std::fprintf(stderr, "stuntcity: %s\n", error.c_str());
            return 2;
        }
    }

    Log::Info(Device::ProductName() + " Version: v" + Device::Version());
    auto store = OpenStore(o);
    // Hands out a plain pointer while the local unique_ptr keeps ownership. Each return below must
    // clear it first, or the current store would point at a destroyed object.
    SaveStore::SetCurrent(store.get());
    Audio sound(engine, audio::AudioBackend::CreateDefault(o.headless, o.assets));
    Physics physics(engine);
    if (!Boot(engine, o, build, error)) {
        std::fprintf(stderr, "stuntcity: %s\n", error.c_str());
        SaveStore::SetCurrent(nullptr);
        return 1;
    }
    int rc =
        o.headless ? RunHeadless(engine, o, script.get()) : RunWindowed(engine, o, script.get());
    SaveStore::SetCurrent(nullptr);
    return rc;
}

}  // namespace sc
