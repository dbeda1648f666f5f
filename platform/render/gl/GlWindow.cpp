/*
 * Opens an SDL window with an OpenGL context and runs the steps of a frame on it: events in, 3D
 * scene, UI, swap. Create hands out a window only after Impl::Init has got through. PollEvents
 * passes what SDL queued to both ImGui and the game's Input, and the Inject methods push made-up
 * events into that same queue. Render draws the scene, then the UI over it, and leaves the result
 * unswapped in the back buffer. Present or the next Render shows it, and until then SaveScreenshot
 * can read it back.
 */
#include "platform/render/gl/GlWindow.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/SdlInput.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/ImGuiPainter.h"
#include "platform/render/gl/UiRenderer.h"

// The GL driver and D-Bus keep allocations for the life of the process and unload themselves at
// exit, where the leak checker can no longer name them: what they allocate is theirs, not ours.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// A scope guard: what is allocated between its construction and destruction is not reported as a
// leak. It cannot be copied, as a copy would run the enable call twice for one disable.
struct DriverAllocations {
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};
#else
struct DriverAllocations {
    DriverAllocations() {}  // user-provided, so a scope guard of it is not an "unused variable"
};
#endif

namespace sc::render::gl {
namespace {

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

// Prefers the font under assetsDir and falls back to the system's DejaVu folder. The error_code
// overload keeps an unreadable path from throwing, so it simply counts as not there. The fallback
// path is returned without a check that it exists.
std::string FontFile(const std::string& assetsDir, const char* name) {
    if (!assetsDir.empty()) {
        std::filesystem::path shipped = std::filesystem::path(assetsDir) / "fonts" / name;
        std::error_code ec;
        if (std::filesystem::exists(shipped, ec)) return shipped.string();
    }
    return std::string("/usr/share/fonts/truetype/dejavu/") + name;
}

// Maps 0, 1, 2 (ImGui's order of left, right, middle) to SDL's constants, where middle comes
// before right. Any other number counts as left.
uint8_t SdlButton(int button) {
    switch (button) {
        case 1:
            return SDL_BUTTON_RIGHT;
        case 2:
            return SDL_BUTTON_MIDDLE;
        default:
            return SDL_BUTTON_LEFT;
    }
}

}  // namespace

// Everything behind the window. The flags and null pointers record how far Init got, so the
// destructor can also take down a half-built one.
struct GlWindow::Impl {
    // Declaration order is teardown order in reverse: GL objects go before the context,
    // the context before the window, the window before SDL.
    bool videoInit = false, padsInit = false;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    SDL_GLContext context = nullptr;
    std::unique_ptr<TextureCache> textures;
    GlTexture fontAtlas;
    // Made at the first frame with anything in 3D, so a start on the UI alone does not wait for
    // its shaders and meshes.
    std::unique_ptr<GlRenderer> renderer;
    // Set when creating the renderer fails, so that later frames only clear instead of trying, and
    // logging the error, again each time.
    bool rendererFailed = false;
    std::unique_ptr<UiRenderer> uiRenderer;
    std::unique_ptr<ImGuiPainter> painter;
    std::unique_ptr<ImFontAtlas> fonts;  // the context's, which it does not own
    ImGuiContext* imgui = nullptr;
    bool imguiSdl = false;
    SdlInput input;
    // True while a drawn frame waits in the back buffer: Render sets it and Present clears it.
    bool framePending = false;
    bool fullscreen = false;
    // UI triangle area divided by the window's area: 1.0 means the UI covers the window once over,
    // and overlapping parts count again.
    float uiLayers = 0;
    int uiTriangles = 0;

    // Undoes only what Init managed to do. The ImGui backend shuts down first because it works on
    // the current ImGui context, and the painter goes before the texture cache it was built with.
    ~Impl() {
        DriverAllocations driver;
        if (imguiSdl) ImGui_ImplSDL2_Shutdown();
        if (imgui) ImGui::DestroyContext(imgui);
        painter.reset();
        uiRenderer.reset();
        renderer.reset();
        textures.reset();
        if (context) SDL_GL_DeleteContext(context);
        window.reset();
        // SDL counts the starts of each subsystem, so the quits here match our own successful
        // starts and leave another user's alone.
        if (padsInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // SDL_Quit also closes SDL's D-Bus connection; only safe when nobody else uses SDL.
        if (videoInit && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }

    bool Init(const WindowOptions& o, std::string& error);
    void UploadFontAtlas(ImFontAtlas& atlas);
};

bool GlWindow::Impl::Init(const WindowOptions& o, std::string& error) {
    // Declared first, so it is destroyed last and covers everything this function allocates on its
    // own thread, on the failed returns too.
    DriverAllocations driver;
    // The fonts need no GL: they are read (or baked) while the display and the driver open.
    textures = std::make_unique<TextureCache>(o.assetsDir);
    painter = std::make_unique<ImGuiPainter>(*textures);
    fonts = std::make_unique<ImFontAtlas>();
    // Takes o by reference, which is sound because the thread running this is joined before Init
    // returns. An empty cacheDir gives an empty path rather than a bare "ui-fonts.bin" in the
    // working directory.
    auto loadFonts = [this, &o] {
        painter->LoadFonts(
            *fonts, FontFile(o.assetsDir, "DejaVuSans.ttf"),
            FontFile(o.assetsDir, "DejaVuSans-Bold.ttf"),
            o.cacheDir.empty() ? std::filesystem::path() : o.cacheDir / "ui-fonts.bin");
    };
#ifdef __EMSCRIPTEN__
    loadFonts();  // the page has one thread
#else
    // Until the join, painter and fonts belong to this thread: nothing between here and there may
    // touch them.
    std::jthread fontLoader(loadFonts);  // joined before ImGui starts, or on a failed return
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    videoInit = true;
    // Controllers are optional: a failure is logged and the window still opens.
    padsInit = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!padsInit) Log::Warning(std::string("game controllers unavailable: ") + SDL_GetError());

#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);  // WebGL 2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // No alpha or stencil: nothing reads them, and every byte per pixel costs a software
    // rasteriser.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

#ifdef __EMSCRIPTEN__
    // The page sizes the canvas; it draws one pixel per CSS pixel, so pointer positions and the
    // drawable agree and a phone's fill rate goes to the game, not to its pixel density.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
#else
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    fullscreen = o.fullscreen;
    // A width or height of zero or less is raised to 1.
    window.reset(SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(o.width, 1), std::max(o.height, 1), flags));
    if (!window) {
        error = std::string("cannot create window: ") + SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window.get());
    if (!context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    // The context has to be current before GLEW loads its entry points and before any GL call
    // below.
    SDL_GL_MakeCurrent(window.get(), context);
#ifndef __EMSCRIPTEN__
    // Makes GLEW load entry points by asking the driver for each, not by the extension string,
    // which a core profile no longer offers in the old form.
    glewExperimental = GL_TRUE;
    GLenum glew = glewInit();
    // Without GLX (the offscreen SDL driver) GLEW complains yet the entry points load.
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
        error = std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(glew));
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }  // glewInit on a core profile leaves GL_INVALID_ENUM behind
#endif
    // The driver may refuse the swap interval. That is only logged, since drawing works without
    // it.
    if (SDL_GL_SetSwapInterval(o.vsync ? 1 : 0) != 0)
        Log::Info(std::string("swap interval not set (") + SDL_GetError() + ")");
    Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
              " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    uiRenderer = UiRenderer::Create(&error);
    if (!uiRenderer) return false;

    IMGUI_CHECKVERSION();
#ifndef __EMSCRIPTEN__
    // The ImGui context is about to take the atlas, so the loader must be done with it first.
    fontLoader.join();
#endif
    imgui = ImGui::CreateContext(fonts.get());
    ImGuiIO& io = ImGui::GetIO();
    // With null names ImGui writes neither its settings file nor its log file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendRendererName = "stuntcity";
    // Tells ImGui that the renderer adds a command's VtxOffset to its indices, so one draw list
    // can hold more than 65536 vertices with 16-bit indices. MeasureUi has to add the same offset.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    imguiSdl = ImGui_ImplSDL2_InitForOpenGL(window.get(), context);
    if (!imguiSdl) {
        error = "Dear ImGui's SDL backend failed to start";
        return false;
    }
    // Needs both the finished atlas and a current context, hence its place at the end.
    UploadFontAtlas(*io.Fonts);
    return true;
}

// The atlas holds coverage alone, so it goes up at one byte a pixel, read as white with that alpha.
void GlWindow::Impl::UploadFontAtlas(ImFontAtlas& atlas) {
    unsigned char* alpha = nullptr;
    int w = 0, h = 0;
    // The pixels stay the atlas's own memory: nothing here frees them.
    atlas.GetTexDataAsAlpha8(&alpha, &w, &h);
    GLuint id = 0;
    glGenTextures(1, &id);
    fontAtlas = GlTexture(id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Zero means each row is exactly w pixels long, whatever an earlier upload had set.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no texture swizzle: white, with the coverage as alpha.
    std::vector<uint32_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Coverage 0x80 becomes 0x80FFFFFF, which lies in memory on a little-endian machine as FF FF
    // FF 80: white at half alpha.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = 0x00FFFFFFu | (uint32_t{alpha[i]} << 24);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
#else
    // The one stored channel, red, is read as alpha and the colours as 1, so a stored 128 samples
    // as (1, 1, 1, 0.5).
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // Rows are w bytes with no padding. At the default alignment of 4, a row of 6 bytes would be
    // read as 8 and each following row would shift. The default is put back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
#endif
    glBindTexture(GL_TEXTURE_2D, 0);
    // ImGui stores this value in its draw commands, which is how the atlas's GL name reaches the
    // code that draws them.
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)));
}

GlWindow::GlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlWindow::~GlWindow() = default;

// Returns null on failure, with the reason in error if the caller passed one. Exceptions thrown by
// Init end up here as well, and the partly built Impl is destroyed on either path.
std::unique_ptr<GlWindow> GlWindow::Create(const WindowOptions& options, std::string* error) {
    try {
        auto impl = std::make_unique<Impl>();
        std::string err;
        if (!impl->Init(options, err)) {
            if (error) *error = err;
            return nullptr;
        }
        return std::unique_ptr<GlWindow>(new GlWindow(std::move(impl)));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

// Empties the queue between BeginFrame and FinishFrame and returns false once a close was asked
// for. The remaining events are still handled after that.
bool GlWindow::PollEvents(Input& input) {
    input.BeginFrame();
    bool open = true;
    // The id tells our window's close event from that of another SDL window in the process.
    const Uint32 ourWindow = SDL_GetWindowID(impl_->window.get());
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == ourWindow &&
            e.window.event == SDL_WINDOWEVENT_CLOSE)
            open = false;
        // Key repeats are skipped, or holding F11 would flip the mode over and over. The key still
        // goes on to the input handler.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11)
            SetFullscreen(!impl_->fullscreen);
        impl_->input.Handle(e, input);
    }
    impl_->input.FinishFrame(input);
    return open;
}

// The size in drawable pixels, which on a high-density display can exceed the size in window
// coordinates.
glm::ivec2 GlWindow::Size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window.get(), &w, &h);
    return {w, h};
}

// Does nothing without a waiting frame, so calling it and then Render does not swap twice.
void GlWindow::Present() {
    if (!impl_->framePending) return;
    SDL_GL_SwapWindow(impl_->window.get());
    impl_->framePending = false;
}

// Swaps the previous frame first if the caller has not, so a frame appears at the latest when the
// next one starts.
void GlWindow::Render(const FrameData& frame, const std::function<void(UiPainter&)>& drawUi) {
    Present();
    const glm::ivec2 size = Size();
    Impl& m = *impl_;
    // Once made, the renderer also draws later frames that have no items; until then, or after a
    // failure, Clear stands in.
    if (!m.renderer && !m.rendererFailed && !frame.items.empty()) {
        std::string error;
        m.renderer = GlRenderer::Create(*m.textures, &error);
        m.rendererFailed = !m.renderer;
        if (m.rendererFailed) Log::Error("the 3D renderer failed to start: " + error);
    }
    if (m.renderer)
        m.renderer->Draw(frame, size);
    else
        GlRenderer::Clear(frame, size);

    // The backend passes window size, time and mouse to ImGui, which reads them in its own
    // NewFrame, so it goes first.
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The background list lies behind all ImGui windows, so those stay on top of what drawUi
    // paints.
    impl_->painter->Begin(ImGui::GetBackgroundDrawList());
    if (drawUi) {
        // Caught here so that End and ImGui::Render still run: the frame begun above has to be
        // closed before the next NewFrame. What was painted before the exception is still shown.
        try {
            drawUi(*impl_->painter);
        } catch (const std::exception& ex) {
            Log::Error(std::string("UI drawing failed: ") + ex.what());
        }
    }
    impl_->painter->End();
    ImGui::Render();
    MeasureUi(*ImGui::GetDrawData());
    impl_->uiRenderer->Draw(*ImGui::GetDrawData(), Size());
    // Hands the frame to the rasteriser threads now rather than at the swap.
    glFlush();
    impl_->framePending = true;
}

// Works only between Render and the swap, because the back buffer's contents are undefined after
// it. Returns false if no frame waits, the drawable is empty or the file cannot be written.
bool GlWindow::SaveScreenshot(const std::filesystem::path& png) {
    if (!impl_->framePending) {
        Log::Warning("screenshot: no rendered frame waiting to be presented");
        return false;
    }
    glm::ivec2 size = Size();
    if (size.x <= 0 || size.y <= 0) return false;
    const auto w = static_cast<size_t>(size.x), h = static_cast<size_t>(size.y);
    std::vector<unsigned char> pixels(w * h * 3), flipped(w * h * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding to fit w * 3. At 1366 pixels a row is 4098 bytes, which the
    // default alignment of 4 would stretch to 4100, past what the buffer holds.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; PNG rows top-down.
    for (size_t y = 0; y < h; ++y)
        std::memcpy(&flipped[y * w * 3], &pixels[(h - 1 - y) * w * 3], w * 3);
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, writing the file fails and
    // is reported below.
    if (png.has_parent_path()) std::filesystem::create_directories(png.parent_path(), ec);
    if (!stbi_write_png(png.string().c_str(), size.x, size.y, 3, flipped.data(), size.x * 3)) {
        Log::Error("screenshot: cannot write " + png.string());
        return false;
    }
    return true;
}

// Queues the event, so it takes the same way through PollEvents as a real click. The position
// loses its fraction: 10.9 becomes 10.
void GlWindow::InjectMouseButton(int button, bool down, glm::vec2 position) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(impl_->window.get());
    e.button.button = SdlButton(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(position.x);
    e.button.y = static_cast<Sint32>(position.y);
    SDL_PushEvent(&e);
}

// Position and delta are both cut to whole numbers towards zero, so a delta of 0.9 arrives as no
// movement.
void GlWindow::InjectMouseMotion(glm::vec2 position, glm::vec2 delta) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(impl_->window.get());
    e.motion.x = static_cast<Sint32>(position.x);
    e.motion.y = static_cast<Sint32>(position.y);
    e.motion.xrel = static_cast<Sint32>(delta.x);
    e.motion.yrel = static_cast<Sint32>(delta.y);
    SDL_PushEvent(&e);
}

// Takes SDL's key names, such as "Space" or "F11". An unknown name is logged and queues nothing.
// The event is zeroed and so not a repeat, which means an injected F11 press switches fullscreen.
void GlWindow::InjectKey(const std::string& sdlKeyName, bool down) {
    SDL_Keycode key = SDL_GetKeyFromName(sdlKeyName.c_str());
    if (key == SDLK_UNKNOWN) {
        Log::Warning("unknown key name: " + sdlKeyName);
        return;
    }
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(impl_->window.get());
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

// The remembered state changes only when SDL succeeds, so after a failure the next F11 tries the
// same switch again.
void GlWindow::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(impl_->window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        impl_->fullscreen = on;
    else
        Log::Warning(std::string("fullscreen switch failed: ") + SDL_GetError());
}

bool GlWindow::Fullscreen() const {
    return impl_->fullscreen;
}

void GlWindow::AllowScreenSleep(bool allow) {
    // Returns early when the screen saver is already in the wanted state, so calling this every
    // frame costs little.
    if (allow == (SDL_IsScreenSaverEnabled() == SDL_TRUE)) return;
    if (allow)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void GlWindow::SetVsync(bool on) {
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0)
        Log::Info(std::string("swap interval not set (") + SDL_GetError() + ")");
}

// The scene counts are zeros as long as there is no renderer; the UI figures come from the last
// MeasureUi.
GlWindow::Stats GlWindow::LastStats() const {
    const GlRenderer::Stats s =
        impl_->renderer ? impl_->renderer->LastStats() : GlRenderer::Stats{};
    return {s.drawn, s.culled, s.batches, impl_->uiLayers, impl_->uiTriangles};
}

// The area the UI's triangles cover, each cut to its clip rectangle (by its bounding box's share
// inside it: exact for the rectangles the UI is made of).
void GlWindow::MeasureUi(const ImDrawData& data) {
    double area = 0;
    int triangles = 0;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // A callback command carries no triangles to measure.
            if (cmd.UserCallback) continue;
            const ImVec4 clip = cmd.ClipRect;
            for (unsigned int i = 0; i + 2 < cmd.ElemCount; i += 3) {
                // IdxOffset finds the command's place in the index buffer, and VtxOffset is added
                // to the index read there to reach the vertex.
                const ImVec2& a =
                    list.VtxBuffer[list.IdxBuffer[cmd.IdxOffset + i] + cmd.VtxOffset].pos;
                const ImVec2& b =
                    list.VtxBuffer[list.IdxBuffer[cmd.IdxOffset + i + 1] + cmd.VtxOffset].pos;
                const ImVec2& c =
                    list.VtxBuffer[list.IdxBuffer[cmd.IdxOffset + i + 2] + cmd.VtxOffset].pos;
                // Half the absolute cross product of two edges, so the winding does not matter.
                const double tri =
                    std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
                const float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
                const float y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
                const double box = static_cast<double>(x1 - x0) * (y1 - y0);
                // ClipRect holds left, top, right, bottom in x, y, z, w. The maximum with 0 keeps
                // a triangle wholly outside from giving a negative overlap.
                const double inside = std::max(0.0f, std::min(x1, clip.z) - std::max(x0, clip.x)) *
                                      static_cast<double>(std::max(
                                          0.0f, std::min(y1, clip.w) - std::max(y0, clip.y)));
                // Half of a 100 by 40 rectangle has tri 2000 and box 4000. A clip that keeps its
                // left 50 gives inside 2000, so 1000 is added. A flat triangle has no box and adds
                // 0, but is still counted.
                area += box > 0 ? tri * inside / box : 0;
                ++triangles;
            }
        }
    }
    const glm::ivec2 size = Size();
    const double window = static_cast<double>(size.x) * size.y;
    // In a 1280 by 720 window (921600) an area of 1382400 gives 1.5 layers. A window without area
    // gives 0 instead of a division by zero.
    impl_->uiLayers = window > 0 ? static_cast<float>(area / window) : 0;
    impl_->uiTriangles = triangles;
}

}  // namespace sc::render::gl
