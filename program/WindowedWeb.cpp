// The browser's front end: one game frame per animation frame (requestAnimationFrame), and nothing
// on it waits. The game and the script outlive main, which returns at once.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Render.h"
#include "platform/render/gl/GlWindow.h"
#include "platform/script/Script.h"
#include "platform/ui/UiSystem.h"
#include "program/FrameDriver.h"
#include "program/Game.h"
#include "program/Runner.h"

namespace sc {

namespace {

struct PageLoop {
    std::unique_ptr<Game> game;
    std::unique_ptr<Script> script;
    std::unique_ptr<render::gl::GlWindow> window;
    std::filesystem::path saveFolder;
    std::string saved;  // SaveFolderState at the last sync
    render::FrameData frame;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    bool ended = false;
};

PageLoop* page = nullptr;  // lives as long as the page

EM_JS(void, ShowEnded, (const char* text), {
    document.getElementById('status').textContent = UTF8ToString(text);
    document.getElementById('canvas').style.display = 'none';
});

// The save folder lives in memory and is copied to the browser's IndexedDB after each frame that
// changed a file in it (one batch of writes), and when the page is hidden or closed. A sync
// asked for while one runs follows it.
EM_JS(void, JsSyncSaveFolder, (), {
    var s = Module.saveSync || (Module.saveSync = {running: false, again: false, done: 0});
    if (s.running) {
        s.again = true;
        return;
    }
    s.running = true;
    FS.syncfs(false, function(err) {
        s.running = false;
        if (err && !s.failed) console.warn("save folder: cannot write the browser storage (" + err + ")");
        s.failed = !!err;
        if (!err) ++s.done;
        if (s.again) {
            s.again = false;
            _StuntCitySyncSaveFolder();
        }
    });
});

extern "C" EMSCRIPTEN_KEEPALIVE void StuntCitySyncSaveFolder() {
    JsSyncSaveFolder();
}

EM_JS(void, JsSyncWhenHidden, (), {
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") _StuntCitySyncSaveFolder();
    });
    window.addEventListener("pagehide", function() { _StuntCitySyncSaveFolder(); });
});

// Every file's size and time of change: what IndexedDB's copy is compared by.
std::string SaveFolderState(const std::filesystem::path& folder) {
    std::string state;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code e;
        const auto size = it->file_size(e);
        const auto when = static_cast<long long>(it->last_write_time(e).time_since_epoch().count());
        state += it->path().filename().string() + ':' + std::to_string(size) + ':' +
                 std::to_string(when) + ';';
    }
    return state;
}

// Polls the input and runs one game frame; false once the game has ended.
bool Step() {
    PageLoop& p = *page;
    if (p.ended) return false;
    Engine& engine = p.game->engine;
    p.window->PollEvents(engine.input);
    engine.screenSize = glm::vec2(p.window->Size());
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::min(std::chrono::duration<double>(now - p.last).count(), 0.1);
    p.last = now;
    std::optional<int> exit = RunFrame(engine, p.game->ui, p.script.get(), dt);
    if (exit || engine.quitRequested) {
        p.ended = true;
        emscripten_cancel_main_loop();
        Log::Info("the game has ended (exit code " + std::to_string(exit.value_or(0)) + ")");
        ShowEnded("The game has ended. Reload the page to play again.");
        return false;
    }
    return true;
}

void SyncIfChanged() {
    PageLoop& p = *page;
    if (p.saveFolder.empty()) return;
    std::string now = SaveFolderState(p.saveFolder);
    if (now == p.saved) return;
    p.saved = std::move(now);
    JsSyncSaveFolder();
}

void AnimationFrame() {
    const bool running = Step();
    SyncIfChanged();
    if (!running) return;
    PageLoop& p = *page;
    CollectFrame(p.game->engine, p.frame);
    p.window->Render(p.frame, [&](render::UiPainter& painter) { p.game->ui.Draw(painter); });
}

// Browsers let a page open a window, go full screen or start its sound only inside the handler
// of the player's own tap, click or key. A game button fires on its release, which would
// otherwise be seen on the next animation frame, after the handler has returned: so the release
// runs a game frame at once, inside the handler (it is drawn with the next animation frame).
extern "C" EMSCRIPTEN_KEEPALIVE void StuntCityUserGesture() {
    if (page) Step();
}

EM_JS(void, ListenForGestures, (), {
    // Web Audio starts suspended on phones until the player acts; every gesture resumes it
    // until it runs (a resume outside a gesture is refused, and touchstart is not one).
    function resumeSound() {
        if (typeof AL === 'undefined' || !AL.contexts) return;
        for (var id in AL.contexts) {
            var c = AL.contexts[id];
            if (c && c.audioCtx && c.audioCtx.state !== 'running') c.audioCtx.resume();
        }
    }
    // On the window, so the page's own input handlers (on the canvas and the document) have
    // queued the event before the frame runs.
    ['touchend', 'mouseup', 'keyup', 'keydown'].forEach(function(type) {
        window.addEventListener(type, function() {
            resumeSound();
            if (type !== 'keydown') _StuntCityUserGesture();
        });
    });
});

}  // namespace

int RunWindowed(std::unique_ptr<Game> game, const RunOptions& o, std::unique_ptr<Script> script) {
    render::gl::WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    w.assetsDir = o.assets.string();
    std::string error;
    auto window = render::gl::GlWindow::Create(w, &error);
    if (!window) {
        std::fprintf(stderr, "stuntcity: no WebGL 2 (%s)\n", error.c_str());
        ShowEnded("This browser cannot show the game: it has no WebGL 2.");
        return 1;
    }
    page = new PageLoop{std::move(game), std::move(script), std::move(window)};
    if (o.saveDir) {
        page->saveFolder = *o.saveDir;
        page->saved = SaveFolderState(page->saveFolder);
        JsSyncWhenHidden();
    }
    ListenForGestures();
    EM_ASM(document.getElementById('status').style.display = 'none';);
    // 0: the browser's own pace, one frame per animation frame.
    emscripten_set_main_loop(AnimationFrame, 0, 0);
    return 0;
}

int RunRenderBenchMain(const RunOptions&) {
    std::fprintf(stderr, "stuntcity: the render bench runs on the desktop\n");
    return 2;
}

}  // namespace sc
