#pragma once
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/input/Input.h"
#include "platform/render/RenderTypes.h"

struct ImDrawData;

namespace sc::render::gl {

struct WindowOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Stunt City";
    std::string
        assetsDir;  // textures are looked up here; a fonts/ folder here wins over the system fonts
    // Where what is worked out once and kept between runs goes (the baked fonts); empty: nowhere.
    std::filesystem::path cacheDir;
};

// The desktop window: SDL2, an OpenGL 3.3 core context, the 3D renderer and Dear ImGui for the UI.
// One at a time per process (ImGui's backends are global).
//
// Presenting is deferred: Render draws the frame and starts the rasteriser, and the buffer swap
// happens at the start of the next Render (or Present). That lets game code run while the frame
// rasterises, and keeps the last frame readable for SaveScreenshot.
class GlWindow {
  public:
    // nullptr and a reason in `error` when there is no display or no usable GL.
    static std::unique_ptr<GlWindow> Create(const WindowOptions& options, std::string* error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Starts the Input frame (Input::BeginFrame), then feeds it the pending SDL events: mouse
    // buttons (0 left, 1 right, 2 middle) and pointer in window pixels, "Mouse X"/"Mouse Y" motion
    // in pixels (Y up), "Mouse ScrollWheel" in notches, keys by SDL key name, game controllers
    // (right/left trigger throttle/brake, left stick steer, A boost, B handbrake), then
    // Input::UpdateDrivingFromKeys and the "Horizontal"/"Vertical" axes. F11 toggles fullscreen.
    // Returns false once the window was asked to close.
    bool PollEvents(Input& input);

    // Drawable size in pixels.
    glm::ivec2 Size() const;

    // Presents the previous frame, then draws the 3D scene and the UI callback's painting.
    void Render(const FrameData& frame, const std::function<void(UiPainter&)>& drawUi);
    // Shows the last rendered frame now (Render does this itself).
    void Present();

    // PNG of the last rendered frame, read back before it is presented. False (and a log line)
    // when no frame is waiting or the file cannot be written.
    bool SaveScreenshot(const std::filesystem::path& png);

    // Synthetic input for tests and scripts: these go onto SDL's queue (SDL_PushEvent) and reach
    // Input through the next PollEvents exactly like real events. Positions are window pixels.
    void InjectMouseButton(int button, bool down, glm::vec2 position);
    void InjectMouseMotion(glm::vec2 position, glm::vec2 delta);
    void InjectKey(const std::string& sdlKeyName, bool down);

    void SetFullscreen(bool on);
    bool Fullscreen() const;
    void SetVsync(bool on);
    // Whether the desktop may blank the screen or start its screen saver while the game runs.
    void AllowScreenSleep(bool allow);

    struct Stats {
        int drawn = 0, culled = 0, batches = 0;
        // The UI's triangles over the window's area: 1 is one layer over every pixel. Everything
        // above what the eye sees is fill a software rasteriser pays for.
        float uiLayers = 0;
        int uiTriangles = 0;
    };
    Stats LastStats() const;

  private:
    struct Impl;
    explicit GlWindow(std::unique_ptr<Impl> impl);
    void MeasureUi(const ImDrawData& data);
    std::unique_ptr<Impl> impl_;
};

}  // namespace sc::render::gl
