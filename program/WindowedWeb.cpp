// The browser's front end: one game frame per animation frame (requestAnimationFrame), and nothing
// on it waits. The game and the script outlive main, which returns at once.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ads/FullScreenAd.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Render.h"
#include "platform/render/gl/GlWindow.h"
#include "platform/script/Script.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleSettings.h"
#include "program/FrameDriver.h"
#include "program/Game.h"
#include "program/Runner.h"
#include "props/Fps.h"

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
    bool shownFullscreen = false;         // the browser's full screen at the last frame
    bool inGesture = false;               // the frame runs inside the player's tap, click or key
    double firstFrameMs = 0, menuMs = 0;  // since the page opened
};

PageLoop* page = nullptr;  // lives as long as the page

// clang-format off
EM_JS(void, ShowEnded, (const char* text), {
    document.getElementById('status').textContent = UTF8ToString(text);
    document.getElementById('canvas').style.display = 'none';
});
// clang-format on

// The save folder lives in memory and is copied to the browser's IndexedDB after each frame that
// changed a file in it (one batch of writes), and when the page is hidden or closed. A sync
// asked for while one runs follows it.
// clang-format off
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
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void StuntCitySyncSaveFolder() {
    JsSyncSaveFolder();
}

// clang-format off
EM_JS(void, JsSyncWhenHidden, (), {
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") _StuntCitySyncSaveFolder();
    });
    window.addEventListener("pagehide", function() { _StuntCitySyncSaveFolder(); });
});
// clang-format on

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

// The Fullscreen API: a request is only granted inside the handler of the player's own gesture,
// and it is answered later (a promise), so a request stays pending until the answer comes.
// clang-format off
EM_JS(int, JsFullscreen, (), {
    if (Module.fullscreenPending) return -1;
    return (document.fullscreenElement || document.webkitFullscreenElement) ? 1 : 0;
});
EM_JS(void, JsRequestFullscreen, (int on), {
    var root = document.documentElement;
    var call = on ? (root.requestFullscreen || root.webkitRequestFullscreen)
                  : (document.exitFullscreen || document.webkitExitFullscreen);
    if (!call) return;
    Module.fullscreenPending = true;
    Promise.resolve(call.call(on ? root : document)).then(function() {
        // Phones turn to landscape where the browser allows it (most only in full screen).
        if (on && screen.orientation && screen.orientation.lock)
            return screen.orientation.lock('landscape').catch(function() {});
    }).catch(function(err) {
        console.warn('full screen ' + (on ? 'refused' : 'not left') + ' by the browser (' + err + ')');
    }).then(function() { Module.fullscreenPending = false; });
});
// clang-format on

// The game's setting asks for full screen and the browser's own (Escape, its own controls, a
// refusal) has the last word: a changed setting is asked for only inside a gesture, anything
// else takes the browser's state into the setting.
void SyncFullscreen(PageLoop& p, Engine& engine) {
    const int now = JsFullscreen();
    if (now < 0) return;
    if (engine.fullscreen != (now == 1)) {
        if (p.inGesture && (now == 1) == p.shownFullscreen)
            JsRequestFullscreen(engine.fullscreen);
        else
            engine.fullscreen = now == 1;
    }
    p.shownFullscreen = now == 1;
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
    SyncFullscreen(p, engine);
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
    if (p.firstFrameMs == 0) p.firstFrameMs = emscripten_get_now();
    if (p.menuMs == 0 && p.game->engine.activeScene() &&
        p.game->engine.activeScene()->name == "MainMenu")
        p.menuMs = emscripten_get_now();
}

// Browsers let a page open a window, go full screen or start its sound only inside the handler
// of the player's own tap, click or key. A game button fires on its release, which would
// otherwise be seen on the next animation frame, after the handler has returned: so the release
// runs a game frame at once, inside the handler (it is drawn with the next animation frame).
extern "C" EMSCRIPTEN_KEEPALIVE void StuntCityUserGesture() {
    if (!page) return;
    page->inGesture = true;
    Step();
    page->inGesture = false;
}

// clang-format off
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
// clang-format on

// What the page's own tools (and the browser test) may read of the running game, as JSON:
// "state" (the scenes, the frame count, the player's car, the frame rate, when the first frame
// and the menu came), "rect PATH" (where a UI object is, in CSS pixels), "text PATH" (what a
// label shows), "active PATH" (whether an object is on), "ad close" (the close
// control of a full-screen ad on the screen), "control gas" (where an on-screen driving control
// is) and "store KEY" (a saved value). Read only.
extern "C" EMSCRIPTEN_KEEPALIVE const char* StuntCityQuery(const char* question) {
    static std::string answer;
    nlohmann::json out = nullptr;
    const std::string q = question ? question : "";
    if (page) {
        Engine& engine = page->game->engine;
        if (q == "state") {
            out = {{"frame", engine.time.frameCount},
                   {"scenes", nlohmann::json::array()},
                   {"firstFrameMs", page->firstFrameMs},
                   {"menuMs", page->menuMs}};
            if (auto* fps = engine.FindComponent<Fps>()) out["fps"] = fps->count;
            for (Scene* scene : engine.loadedScenes()) out["scenes"].push_back(scene->name);
            if (Component* car = engine.FindComponent("CarController"); car && car->enabled()) {
                const glm::vec3 p = car->gameObject().transform().position();
                out["car"] = {p.x, p.y, p.z};
            }
        } else if (q.rfind("rect ", 0) == 0) {
            GameObject* o = engine.Find(q.substr(5));
            auto rect = o && o->activeInHierarchy() ? page->game->ui.RectOf(*o) : std::nullopt;
            if (rect) out = {rect->x, rect->y, rect->w, rect->h};
        } else if (q.rfind("text ", 0) == 0) {
            GameObject* o = engine.Find(q.substr(5));
            if (Text* t = o && o->activeInHierarchy() ? o->GetComponent<Text>() : nullptr)
                out = t->text;
        } else if (q.rfind("active ", 0) == 0) {
            GameObject* o = engine.Find(q.substr(7));
            out = o && o->activeInHierarchy();
        } else if (q == "ad close") {  // the close control of a full-screen ad showing now
            for (const char* kind : {"AppOpenAd", "InterstitialAd", "RewardedAd"}) {
                auto* ad = static_cast<FullScreenAd*>(engine.FindComponent(kind));
                if (!ad || !ad->countdownDone()) continue;
                const glm::vec2 size = engine.screenSize;
                const render::Rect r =
                    FullScreenAd::CloseRect({0, 0, size.x, size.y}, size.y / 720.0f);
                out = {r.x, r.y, r.w, r.h};
            }
        } else if (q.rfind("control ", 0) == 0) {
            using C = VehicleSettings::Control;
            const std::string name = q.substr(8);
            const C c = name == "gas"     ? C::Gas
                        : name == "brake" ? C::Brake
                        : name == "left"  ? C::Left
                        : name == "right" ? C::Right
                        : name == "boost" ? C::Boost
                                          : C::Handbrake;
            auto* settings = engine.FindComponent<VehicleSettings>();
            if (settings && settings->mobileController) {
                const render::Rect r = settings->ControlRect(c);
                out = {r.x, r.y, r.w, r.h};
            }
        } else if (q.rfind("store ", 0) == 0 && page->game->store) {
            const std::string key = q.substr(6);
            SaveStore& store = *page->game->store;
            if (store.Contains(key))
                out = store.ReadText(key).empty() ? nlohmann::json(store.ReadInt(key))
                                                  : nlohmann::json(store.ReadText(key));
        }
    }
    answer = out.dump();
    return answer.c_str();
}

}  // namespace

std::unique_ptr<render::gl::GlWindow> OpenWindow(const RunOptions& o, std::string& error) {
    render::gl::WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    w.assetsDir = o.assets.string();
    auto window = render::gl::GlWindow::Create(w, &error);
    if (!window) ShowEnded("This browser cannot show the game: it has no WebGL 2.");
    return window;
}

int RunWindowed(std::unique_ptr<Game>& game, const RunOptions& o, std::unique_ptr<Script>& script,
                std::unique_ptr<render::gl::GlWindow>& window) {
    page = new PageLoop{std::move(game), std::move(script), std::move(window)};
    if (o.saveDir) {
        page->saveFolder = *o.saveDir;
        page->saved = SaveFolderState(page->saveFolder);
        JsSyncWhenHidden();
    }
    ListenForGestures();
    // clang-format off
    EM_ASM({
        document.getElementById("status").style.display = "none";
        window.stuntcity = {
            query: function(q) {
                var sp = stackSave();
                var answer = UTF8ToString(_StuntCityQuery(allocateUTF8OnStack(q)));
                stackRestore(sp);
                return JSON.parse(answer);
            }
        };
    });
// clang-format on
// 0: the browser's own pace, one frame per animation frame.
emscripten_set_main_loop(AnimationFrame, 0, 0);
return 0;
}

int RunRenderBenchMain(const RunOptions&) {
    std::fprintf(stderr, "stuntcity: the render bench runs on the desktop\n");
    return 2;
}

}  // namespace sc
