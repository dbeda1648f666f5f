#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Render.h"
#include "platform/render/gl/GlWindow.h"
#include "platform/script/Script.h"
#include "platform/ui/UiSystem.h"
#include "program/FrameDriver.h"
#include "program/Game.h"
#include "program/RenderBench.h"
#include "program/Runner.h"

namespace sc {

namespace {
double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// $XDG_CACHE_HOME/stuntcity, else ~/.cache/stuntcity; none without a home.
std::filesystem::path CacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "stuntcity";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "stuntcity";
    return {};
}

render::gl::WindowOptions WindowOptionsFor(const RunOptions& o) {
    render::gl::WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    w.fullscreen = o.fullscreen;
    w.assetsDir = o.assets.string();
    w.cacheDir = CacheDir();
    // Screenshots and scripts want every frame drawn, not paced by the display.
    w.vsync = !o.screenshot && !o.script && !o.benchRender;
    return w;
}
}  // namespace

std::unique_ptr<render::gl::GlWindow> OpenWindow(const RunOptions& o, std::string& error) {
    return render::gl::GlWindow::Create(WindowOptionsFor(o), &error);
}

int RunWindowed(std::unique_ptr<Game>& owner, const RunOptions& o,
                std::unique_ptr<Script>& scriptOwner,
                std::unique_ptr<render::gl::GlWindow>& windowOwner) {
    Game& game = *owner;
    Script* script = scriptOwner.get();
    Engine& engine = game.engine;
    render::gl::GlWindow* window = windowOwner.get();
    render::FrameData frame;
    // Scripted and screenshot runs step a fixed frame like headless ones, so they see the same
    // game.
    const bool fixedStep = o.script || o.screenshot || o.benchRender;
    const double step = 1.0 / o.fps;
    auto last = std::chrono::steady_clock::now();
    // --bench-render with a scene: whole game frames, unpaced, timed between renders.
    constexpr int kBenchWarmup = 30, kBenchFrames = 300;
    std::vector<double> times;
    double layers = 0;
    bool shownFullscreen = window->Fullscreen();
    for (int frameIndex = 0;; ++frameIndex) {
        if (!window->PollEvents(engine.input)) return 0;
        // F11 at the window, or the game's setting: whichever changed since the last frame.
        if (window->Fullscreen() != shownFullscreen)
            engine.fullscreen = window->Fullscreen();
        else if (engine.fullscreen != shownFullscreen)
            window->SetFullscreen(engine.fullscreen);
        shownFullscreen = engine.fullscreen = window->Fullscreen();
        window->AllowScreenSleep(!engine.screenNeverSleeps);
        engine.screenSize = glm::vec2(window->Size());

        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (auto exit = RunFrame(engine, game.ui, script, fixedStep ? step : std::min(dt, 0.1)))
            return *exit;

        CollectFrame(engine, frame);
        window->Render(frame, [&](render::UiPainter& painter) { game.ui.Draw(painter); });
        // The first frame goes up at once rather than after the next frame's game step: a start
        // is judged by when something shows. A screenshot reads the frame before it goes up.
        if (frameIndex == 0 && !o.screenshot) window->Present();
        if (o.benchRender) {
            if (frameIndex >= kBenchWarmup)
                times.push_back(std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - now)
                                    .count());
            if (frameIndex >= kBenchWarmup) layers += window->LastStats().uiLayers;
            if (frameIndex >= kBenchWarmup + kBenchFrames) {
                window->Present();
                const auto over = std::count_if(times.begin(), times.end(),
                                                [](double t) { return t > 1000.0 / 60; });
                std::printf(
                    "render: %s: min %.2f ms, median %.2f ms, p95 %.2f ms, max %.2f ms over %zu "
                    "game frames at %dx%d; %zd over 16.7 ms; the UI %.2f layers deep; the last "
                    "frame drew %d meshes in %d batches\n",
                    o.scene.c_str(), Percentile(times, 0), Percentile(times, 0.5),
                    Percentile(times, 0.95), Percentile(times, 1), times.size(), window->Size().x,
                    window->Size().y, static_cast<ssize_t>(over),
                    layers / static_cast<double>(times.size()), window->LastStats().drawn,
                    window->LastStats().batches);
                return 0;
            }
            continue;
        }
        if (o.screenshot && engine.time.unscaledTime + 1e-9 >= o.screenshotAfter) {
            bool ok = window->SaveScreenshot(*o.screenshot);
            if (ok) Log::Info("screenshot saved to " + o.screenshot->string());
            return ok ? 0 : 1;
        }
        if (engine.quitRequested) return 0;
        // Without vsync, hold to the frame-rate target rather than spinning the CPU.
        if (!fixedStep) {
            // No target set means the platform's usual 60 frames per second.
            int target = engine.targetFrameRate > 0 ? engine.targetFrameRate : 60;
            auto budget = std::chrono::duration<double>(1.0 / target);
            auto spent = std::chrono::steady_clock::now() - now;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
}

int RunRenderBenchMain(const RunOptions& o) {
    render::gl::WindowOptions w = WindowOptionsFor(o);
    w.vsync = false;
    return render::gl::RunRenderBench(w, 300);
}

}  // namespace sc
