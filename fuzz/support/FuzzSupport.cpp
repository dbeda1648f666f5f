/*
 * Gives fuzz targets a private place to work and the means to run the game headless there.
 * ScratchDir makes one folder per process on first use, and OverlayAssets builds a tree of links
 * inside it, also once. HeadlessOptions points a run at that tree and at an emptied save folder,
 * and BootScene then brings a game up to a chosen scene. StoreLines turns raw input into stored
 * keys, and a broken promise ends in Fail, which does not return.
 */
#include "fuzz/support/FuzzSupport.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"
#include "program/FrameDriver.h"
#include "program/Game.h"

#ifndef STUNTCITY_SOURCE_ASSETS
#error "the fuzz targets need the source assets folder"
#endif

namespace sc::fuzz {

namespace fs = std::filesystem;

namespace {

void RemoveScratch() {
    std::error_code ec;
    fs::remove_all(ScratchDir(), ec);
}

// The folders a target writes into; the overlay makes them real folders of links.
constexpr const char* kWritable[] = {"scenes", "prefabs", "audio"};

// Links every entry of `from` into `to`; with `keepWritable` false, the writable folders are left
// for the caller to make.
void LinkEntries(const fs::path& from, const fs::path& to, bool keepWritable) {
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) {
        const std::string name = e.path().filename().string();
        // Only the top-level pass skips the writable names. The later passes, made inside those
        // folders, link every entry, even one that happens to be called "audio".
        if (!keepWritable &&
            std::find(std::begin(kWritable), std::end(kWritable), name) != std::end(kWritable))
            continue;
        fs::create_symlink(e.path(), to / name);
    }
}

// libFuzzer often ends its processes with _Exit, past the atexit hook, so each new process also
// clears the folders of earlier ones that are gone.
void RemoveStaleScratch(const fs::path& base) {
    constexpr std::string_view kPrefix = "stuntcity-fuzz-";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(base, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0) continue;
        const std::string pid = name.substr(kPrefix.size());
        // Digits only, so no minus sign reaches kill, where a negative number means a process
        // group. At most nine of them keeps the value within a 32-bit pid_t.
        if (pid.empty() || pid.size() > 9 ||
            pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH means it is gone;
        // any other error, such as EPERM for another user's live process, leaves the folder alone.
        if (::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH)
            fs::remove_all(e.path(), ec);
    }
}

}  // namespace

const fs::path& ScratchDir() {
    static const fs::path dir = [] {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        RemoveStaleScratch(base);
        fs::path d = base / ("stuntcity-fuzz-" + std::to_string(::getpid()));
        std::error_code ec;
        // An earlier process may have had this same id. RemoveStaleScratch keeps its folder, since
        // the id is alive again as this process, so it is emptied here.
        fs::remove_all(d, ec);
        fs::create_directories(d);
        std::atexit(RemoveScratch);
        return d;
    }();
    return dir;
}

const fs::path& OverlayAssets() {
    static const fs::path dir = [] {
        const fs::path real = STUNTCITY_SOURCE_ASSETS;
        const fs::path d = ScratchDir() / "assets";
        // The first pass makes the root and leaves the writable folders out, so the loop below can
        // create them as real folders instead of meeting links of the same name.
        LinkEntries(real, d, false);
        for (const char* sub : kWritable) LinkEntries(real / sub, d / sub, true);
        return d;
    }();
    return dir;
}

void WriteFile(const fs::path& file, const uint8_t* data, size_t size) {
    std::error_code ec;
    fs::remove(file, ec);  // a link into the source tree goes, the real file stays
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A failed open leaves the stream in its failed state, so this one test covers that as well as
    // a failed write.
    if (!out) Fail("cannot write " + file.string());
}

void WriteFile(const fs::path& file, std::string_view text) {
    WriteFile(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void StoreLines(
    SaveStore& store, std::string_view in,
    const std::function<void(const std::string& key, std::optional<int32_t> n)>& stored) {
    while (!in.empty()) {
        // Without a final newline, find gives npos and the line runs to the end of the input. For
        // "A=5", end is 3 and the next line removes min(4, 3) = 3 characters, never more than are
        // left.
        const size_t end = std::min(in.find('\n'), in.size());
        const std::string_view line = in.substr(0, end);
        in.remove_prefix(std::min(end + 1, in.size()));
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string key(line.substr(0, eq));
        const std::string_view value = line.substr(eq + 1);
        int32_t n = 0;
        // The number must use up the whole value and fit an int32_t. "12" is stored as an int,
        // while "12x", "+5" and "99999999999" are stored as text. Only the first "=" splits the
        // line, so "A=B=C" stores "B=C" under "A".
        const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec == std::errc() && ptr == value.data() + value.size() && !value.empty()) {
            store.WriteInt(key, n);
            stored(key, n);
        } else {
            store.WriteText(key, value);
            stored(key, std::nullopt);
        }
    }
}

void QuietLog() {
    Log::SetEcho(false);
    Log::Clear();
}

RunOptions HeadlessOptions() {
    RunOptions o;
    o.headless = true;
    o.assets = OverlayAssets();
    o.seed = 1;
    o.saveDir = ScratchDir() / "save";
    std::error_code ec;
    fs::remove_all(*o.saveDir, ec);
    return o;
}

void BootScene(Game& game, const std::string& scene, int frames) {
    Engine& engine = game.engine;
    Scene& boot = engine.CreateScene("Boot");
    engine.Instantiate("Persistent", boot);
    engine.Tick(0);  // their Start marks them to survive
    engine.LoadScene(scene);
    engine.Tick(0);
    // A quit request ends the run early, so fewer than `frames` frames may run.
    for (int i = 0; i < frames && !engine.quitRequested; ++i) {
        engine.input.BeginFrame();
        RunFrame(engine, game.ui, nullptr, 1.0 / 60);
    }
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    // abort runs no atexit handlers, so a failing process leaves its scratch folder for
    // RemoveStaleScratch in a later one.
    std::abort();
}

}  // namespace sc::fuzz
