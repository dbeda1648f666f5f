/*
 * Measures how long the renderer takes per frame on a made-up scene with a busy interface on top.
 * The scene is built once, then a loop circles the camera around it, redraws the interface and
 * records the time between successive frames. The first frames are drawn but not counted. At the
 * end it prints the median, the 95th percentile and the last frame's draw counts, and the return
 * value is 1 only when no window could be made.
 */
#include "program/RenderBench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <random>
#include <vector>

#include "platform/core/Log.h"

namespace sc::render::gl {
namespace {

// The frame's items hold pointers into `materials`, so that vector must not grow once items exist,
// and a copy of this struct would still point into the original.
struct Scene {
    std::vector<MaterialData> materials;
    FrameData frame;
};

Scene BuildScene() {
    Scene s;
    // The fixed seed gives the same scene on each run of a build, so timings can be compared.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const int kMaterials = 24;
    // Sized once, before any pointer is taken. The extra last slot is the ground's, and `i %
    // kMaterials` below cannot reach it.
    s.materials.resize(kMaterials + 1);
    for (int i = 0; i < kMaterials; ++i) {
        s.materials[static_cast<size_t>(i)].color = {
            0.3f + 0.7f * unit(rng), 0.3f + 0.7f * unit(rng), 0.3f + 0.7f * unit(rng), 1.0f};
        if (i % 8 == 0) s.materials[static_cast<size_t>(i)].emission = {0.2f, 0.1f, 0.0f, 0.0f};
    }
    MaterialData& ground = s.materials.back();
    ground.color = {0.35f, 0.55f, 0.3f, 1.0f};

    // A city block layout: items on a grid around the origin, with some stacked.
    const Shape shapes[] = {Shape::Box,  Shape::Box,   Shape::Cylinder,
                            Shape::Ramp, Shape::Wedge, Shape::Sphere};
    s.frame.items.reserve(2000);
    s.frame.items.push_back(
        {Shape::Plane, glm::scale(glm::mat4(1.0f), glm::vec3(400, 1, 400)), &ground});
    SetBounds(s.frame.items.back());
    // Fills up to 2000 items, the ground included. Positions fall within 120 units of the origin
    // on both axes, and an item's centre is raised by half its height: one 4 high sits at y = 2.
    for (int i = 0; s.frame.items.size() < 2000; ++i) {
        float x = (unit(rng) - 0.5f) * 240.0f, z = (unit(rng) - 0.5f) * 240.0f;
        glm::vec3 size(1.0f + unit(rng) * 4.0f, 1.0f + unit(rng) * 6.0f, 1.0f + unit(rng) * 4.0f);
        glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(x, size.y * 0.5f, z));
        // The matrices multiply on the right, so a point is scaled first, then turned, then moved.
        // Another order would skew the shape or swing it away from its place.
        m = glm::rotate(m, unit(rng) * 6.28f, glm::vec3(0, 1, 0));
        m = glm::scale(m, size);
        DrawItem item;
        item.shape = shapes[i % 6];
        item.model = m;
        item.material = &s.materials[static_cast<size_t>(i % kMaterials)];
        SetBounds(item);
        s.frame.items.push_back(item);
    }
    s.frame.hasCamera = true;
    s.frame.camera.farClip = 400.0f;
    return s;
}

// The frame number drives the timer, list and speed, so texts and positions change as in a real
// game instead of staying constant.
void DrawHud(UiPainter& p, glm::ivec2 size, int frame) {
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    const glm::vec4 panel{0.05f, 0.07f, 0.12f, 0.75f}, white{1, 1, 1, 1},
        gold{1.0f, 0.8f, 0.2f, 1.0f};
    // Top bar with money, level and timer.
    p.FillRect({0, 0, w, 64}, panel);
    p.Image({12, 8, 48, 48}, "", {0.9f, 0.7f, 0.1f, 1});
    p.Text({70, 0, 300, 64}, "12,345 €", 30, gold, TextAlign::Left, TextVAlign::Middle);
    p.TextBold({0, 0, w, 64}, "LEVEL 7 — DOWNTOWN", 30, white, TextAlign::Center,
               TextVAlign::Middle);
    char timer[32];
    // Takes 60 frames as a second: frame 3725 is 62 seconds and shows 01:02.
    std::snprintf(timer, sizeof timer, "%02d:%02d", (frame / 60) / 60, (frame / 60) % 60);
    p.Text({w - 212, 0, 200, 64}, timer, 34, white, TextAlign::Right, TextVAlign::Middle);
    // Side panel with a list in a clipped scroll view.
    p.FillRect({16, 90, 260, 360}, panel, 10);
    p.FrameRect({16, 90, 260, 360}, {1, 1, 1, 0.4f}, 2, 10);
    p.PushClip({16, 100, 260, 340});
    for (int i = 0; i < 8; ++i) {
        // The list slides up one unit per frame and jumps back after 44, the row spacing. At frame
        // 43 the first row starts at y = 61, above the clip's top at 100, which is why the clip is
        // needed.
        float y = 104 + static_cast<float>(i) * 44 - static_cast<float>(frame % 44);
        p.FillRect({28, y, 236, 38}, {0.2f, 0.3f, 0.5f, 0.8f}, 6);
        p.Image({32, y + 3, 32, 32}, "", {0.3f + 0.08f * static_cast<float>(i), 0.8f, 0.4f, 1});
        p.Text({72, y, 180, 38}, "Mission " + std::to_string(i + 1) + "\n★★☆", 15, white,
               TextAlign::Left, TextVAlign::Middle);
    }
    p.PopClip();
    // Speedometer and minimap.
    p.FillRect({w - 236, h - 236, 220, 220}, panel, 110);
    p.Text({w - 236, h - 236, 220, 220}, std::to_string(40 + frame % 80) + "\nkm/h", 44, white,
           TextAlign::Center, TextVAlign::Middle);
    p.FillRect({16, h - 196, 180, 180}, {0.1f, 0.1f, 0.1f, 0.7f});
    for (int i = 0; i < 12; ++i)
        p.FillRect(
            {26 + static_cast<float>(i % 4) * 42, h - 186 + static_cast<float>(i / 4) * 56, 34, 46},
            {0.4f, 0.4f, 0.45f, 0.9f});
    p.FrameRect({16, h - 196, 180, 180}, white, 2);
    // Buttons along the bottom.
    const char* labels[] = {"BOOST", "BRAKE", "CAMERA", "PAUSE"};
    for (int i = 0; i < 4; ++i) {
        Rect r{w * 0.5f - 330 + static_cast<float>(i) * 170, h - 96, 150, 64};
        p.FillRect(r, {0.9f, 0.35f, 0.1f, 0.9f}, 12);
        p.TextBold(r, labels[i], 22, white, TextAlign::Center, TextVAlign::Middle);
    }
    p.Text({w * 0.5f - 300, 80, 600, 40}, "Drive through the checkpoint before the time runs out",
           20, white, TextAlign::Center, TextVAlign::Top);
}

// Takes a copy, so sorting leaves the caller's times in order. The index is cut down to a whole
// number: for 100 values, 0.95 * 99 = 94.05 picks index 94. No values give 0, as when the window
// closes during the warm-up.
double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    auto i = static_cast<size_t>(
        std::clamp(q * static_cast<double>(v.size() - 1), 0.0, static_cast<double>(v.size() - 1)));
    return v[i];
}

}  // namespace

int RunRenderBench(const WindowOptions& options, int frames) {
    WindowOptions o = options;
    // With vsync on, the display's refresh rate would set the times instead of the renderer.
    o.vsync = false;
    std::string error;
    auto window = GlWindow::Create(o, &error);
    if (!window) {
        Log::Error("render bench: " + error);
        return 1;
    }
    Scene scene = BuildScene();
    Input input;
    const int warmup = 30;
    frames = std::max(frames, 1);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(frames));
    glm::ivec2 size = window->Size();
    auto last = std::chrono::steady_clock::now();
    for (int f = 0; f < warmup + frames; ++f) {
        if (!window->PollEvents(input)) break;
        // The camera circles at radius 90 and height 35, taking about 1571 frames for a full turn,
        // so the visible items change gradually.
        float angle = static_cast<float>(f) * 0.004f;
        glm::vec3 eye(std::cos(angle) * 90.0f, 35.0f, std::sin(angle) * 90.0f);
        scene.frame.camera.position = eye;
        scene.frame.camera.view = glm::lookAt(eye, glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
        // Read again before rendering, because the interface callback uses `size` by reference and
        // the window may have been resized.
        size = window->Size();
        window->Render(scene.frame, [&](UiPainter& p) { DrawHud(p, size, f); });
        // A frame's cost shows up between consecutive Render calls (the swap is deferred).
        auto now = std::chrono::steady_clock::now();
        if (f >= warmup)
            times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        // Updated during the warm-up too, so the first counted time spans one frame and not the
        // whole warm-up.
        last = now;
    }
    window->Present();
    auto stats = window->LastStats();
    std::printf("render: median %.2f ms, p95 %.2f ms over %zu frames at %dx%d\n",
                Percentile(times, 0.5), Percentile(times, 0.95), times.size(), size.x, size.y);
    std::printf("render: %d drawn, %d culled, %d batches in the last frame\n", stats.drawn,
                stats.culled, stats.batches);
    return 0;
}

}  // namespace sc::render::gl
