/*
 * Opens real OpenGL windows, renders small frames and judges them by the pixels of a saved
 * screenshot, the log and the draw statistics. The suite first makes sure of an X display, then
 * SetUp opens a 320 by 240 window for each test, or skips the test where none can be had. Pictures
 * go from Render through SaveScreenshot to a PNG that is read back with stb_image. The font test
 * replaces that window with its own, one per draw, and the last test feeds synthetic events
 * through PollEvents into an Input.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <thread>

#include "platform/core/Log.h"
#include "platform/render/Model.h"
#include "platform/render/gl/GlWindow.h"
#include "tests/render/GlbBuilder.h"

namespace sc::render::gl {
namespace {

// Runs the tests against the current display, or a private Xvfb when there is none. Xvfb picks
// its own free display number (-displayfd), so parallel test processes cannot collide.
class GlWindowTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // With a display already there xvfb_ stays 0, and TearDownTestSuite then leaves that
        // display alone.
        if (std::getenv("DISPLAY")) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // Xvfb is told the pipe's write end by number; a descriptor from pipe stays open
            // across exec.
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            // Reached only if exec failed. _exit skips the exit handlers and buffered output
            // copied from the parent by fork.
            _exit(127);
        }
        // While the parent held a write end, the read below could not see end of file if the child
        // died.
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        // Collects digits up to the newline Xvfb sends after its number. The 10 s limit is for
        // each byte; a timeout, end of file or failed fork ends the loop too.
        while (pid > 0 && poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        // No number means no usable server: stop and reap the child, and leave DISPLAY unset so
        // that SetUp skips each test.
        if (number.empty()) {
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
            return;
        }
        xvfb_ = pid;
        // A reply of 99 becomes ":99".
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    static void TearDownTestSuite() {
        if (xvfb_ <= 0) return;
        kill(xvfb_, SIGTERM);
        // Reaps the child, which would otherwise stay a zombie while the test process runs.
        waitpid(xvfb_, nullptr, 0);
        xvfb_ = 0;
        // Later suites in this process must not find the name of a display that is gone, and a
        // repeat of this suite starts a server afresh.
        unsetenv("DISPLAY");
    }

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display and Xvfb could not be started";
        WindowOptions o;
        o.width = 320;
        o.height = 240;
        // Rendering need not wait for a screen's refresh.
        o.vsync = false;
        o.assetsDir = STUNTCITY_SOURCE_ASSETS;
        std::string error;
        window_ = GlWindow::Create(o, &error);
        if (!window_) GTEST_SKIP() << "no OpenGL window: " << error;
    }

    // Static because the whole suite shares one server; 0 means none was started here.
    static inline pid_t xvfb_ = 0;
    // Destroyed with the fixture after each test, and so before the suite stops the display
    // server.
    std::unique_ptr<GlWindow> window_;
};

TEST_F(GlWindowTest, ScreenshotShowsLitBoxAndTextOnPanel) {
    // The frame's item keeps the address of this material, so it has to outlive both Render calls.
    MaterialData red;
    red.color = {0.9f, 0.1f, 0.1f, 1};
    red.baseMap = "textures/no-such-texture.png";  // must fall back to untextured, warning once
    FrameData frame;
    frame.hasCamera = true;
    frame.camera.view = glm::mat4(1.0f);  // at the origin looking down -Z
    frame.items.push_back({Shape::Box, glm::translate(glm::mat4(1), {0, 0, -3}), &red});
    SetBounds(frame.items.back());
    const Rect panel{10, 10, 200, 50};
    auto ui = [&](UiPainter& p) {
        p.FillRect(panel, {0.05f, 0.05f, 0.1f, 1});
        p.Text(panel, "Score 12 €", 28, {1, 1, 1, 1}, TextAlign::Center, TextVAlign::Middle);
    };
    Log::Clear();
    window_->Render(frame, ui);
    // The second frame asks for the same texture again; the count of 1 below shows that the
    // warning is not repeated.
    window_->Render(frame, ui);
    int warnings = 0;
    for (const auto& line : Log::Lines())
        warnings += line.find("no-such-texture") != std::string::npos;
    EXPECT_EQ(warnings, 1);

    // The process id keeps test processes running at once from overwriting each other's picture.
    auto png = std::filesystem::temp_directory_path() /
               ("stuntcity-shot-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(window_->SaveScreenshot(png));
    int w = 0, h = 0, n = 0;
    // Asks for 3 channels whatever the file has, which the 3-byte step in px relies on; n receives
    // the file's own count.
    std::unique_ptr<unsigned char, void (*)(void*)> img(
        stbi_load(png.string().c_str(), &w, &h, &n, 3), stbi_image_free);
    // Removed before the checks, since a failing ASSERT leaves the test at once.
    std::filesystem::remove(png);
    ASSERT_TRUE(img);
    ASSERT_EQ(glm::ivec2(w, h), window_->Size());
    auto px = [&](int x, int y) {
        const unsigned char* q = img.get() + (static_cast<size_t>(y) * w + x) * 3;
        return glm::ivec3(q[0], q[1], q[2]);
    };
    // At 320 by 240 this is (160, 120), clear of the panel, which ends at y = 60, so it shows the
    // box alone.
    glm::ivec3 centre = px(w / 2, h / 2);
    EXPECT_GT(centre.r, 120) << centre.r << " " << centre.g << " " << centre.b;
    EXPECT_LT(centre.g, 60);
    EXPECT_LT(centre.b, 60);

    // The panel has 200 * 50 = 10000 pixels. Smoothed glyph edges fall in neither count, so the
    // limits ask only for 40 bright and 2000 dark.
    int bright = 0, dark = 0;
    for (int y = static_cast<int>(panel.y); y < static_cast<int>(panel.y + panel.h); ++y)
        for (int x = static_cast<int>(panel.x); x < static_cast<int>(panel.x + panel.w); ++x) {
            glm::ivec3 c = px(x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) ++bright;
            if (c.r < 40 && c.g < 40 && c.b < 60) ++dark;
        }
    EXPECT_GT(bright, 40) << "text not drawn";
    EXPECT_GT(dark, 2000) << "panel not drawn";
    // Nothing is waiting once the frame went to the screen.
    Log::SetEcho(false);
    // Echo is off just around this expected refusal and on again afterwards.
    window_->Present();
    EXPECT_FALSE(window_->SaveScreenshot(png));
    Log::SetEcho(true);
}

// Text drawn from the fonts read back from the cache is the text drawn from fonts baked afresh,
// pixel for pixel; a damaged cache is baked over.
TEST_F(GlWindowTest, FontsFromTheCacheDrawAsFreshlyBakedOnes) {
    // The fixture's window is closed first; that it opened at all means a failure to open one
    // below is a real error.
    window_.reset();
    const auto dir = std::filesystem::temp_directory_path() /
                     ("stuntcity-fontcache-" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left, so the first draw starts
    // without a cache.
    std::filesystem::remove_all(dir);
    const auto file = dir / "ui-fonts.bin";
    auto draw = [&](const char* what) {
        SCOPED_TRACE(what);
        WindowOptions o;
        o.width = 320;
        o.height = 120;
        o.vsync = false;
        o.assetsDir = STUNTCITY_SOURCE_ASSETS;
        o.cacheDir = dir;
        std::string error;
        // Each call opens a new window, so the fonts are loaded again and not kept from the draw
        // before.
        auto window = GlWindow::Create(o, &error);
        // EXPECT and not ASSERT, because ASSERT returns nothing and this lambda returns a picture;
        // failures yield an empty one.
        EXPECT_TRUE(window) << error;
        if (!window) return std::vector<unsigned char>();
        FrameData frame;
        auto ui = [](UiPainter& p) {
            // The euro sign and the dash take the text beyond ASCII; the next call adds the bold
            // face at a much larger size.
            p.Text({4, 4, 312, 40}, "Cash 1,250 € — ok?", 26, {1, 1, 1, 1}, TextAlign::Left,
                   TextVAlign::Top);
            p.TextBold({4, 50, 312, 60}, "FREE DRIVE", 62, {1, 0.8f, 0.2f, 1}, TextAlign::Center,
                       TextVAlign::Middle);
            p.FrameRect({2, 2, 316, 116}, {0.2f, 0.6f, 1, 1}, 3, 8);
        };
        window->Render(frame, ui);
        auto png = dir / "shot.png";
        EXPECT_TRUE(window->SaveScreenshot(png));
        int w = 0, h = 0, n = 0;
        std::unique_ptr<unsigned char, void (*)(void*)> img(
            stbi_load(png.string().c_str(), &w, &h, &n, 3), stbi_image_free);
        if (!img) return std::vector<unsigned char>();
        // Copies the pixels out, 320 * 120 * 3 = 115200 bytes, before img frees them.
        return std::vector<unsigned char>(img.get(), img.get() + static_cast<size_t>(w) * h * 3);
    };
    const auto fresh = draw("baked afresh");
    // Without the file the second draw would only bake again and its match would say nothing about
    // the cache.
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto cached = draw("read from the cache");
    // Two failed draws would both be empty and compare equal.
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(cached, fresh);
    // Half the file is the same damage the decoder has to refuse as cut short.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    EXPECT_EQ(draw("baked over a damaged cache"), fresh);
    EXPECT_EQ(draw("read from the cache baked again"), fresh);
    std::filesystem::remove_all(dir);
}

// A model's square, textured half red and half blue, faces the camera lit; four copies of one mesh
// go out as one instanced batch.
TEST_F(GlWindowTest, ModelMeshesDrawTexturedLitAndInstanced) {
    test::GlbBuilder b;
    const uint8_t R[4] = {230, 20, 20, 255}, B[4] = {20, 20, 230, 255};
    std::vector<uint8_t> picture;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            picture.insert(picture.end(), x < 2 ? R : B, (x < 2 ? R : B) + 4);
    int mat = b.Material("Paint", {1, 1, 1, 1}, {}, b.Texture(4, 4, picture));
    b.Node("Square", b.Mesh("Square", {{test::Square(), mat}}));
    Model model;
    std::string error;
    ASSERT_TRUE(ReadGlbBytes(b.Bytes(), model, error)) << error;
    MaterialData paint;
    // Both this and square point into model, which therefore has to stay alive and unchanged
    // through the renders.
    paint.image = &model.images.at(0);
    const ModelPrimitive* square = &model.primitives.at(0);

    FrameData frame;
    frame.hasCamera = true;
    // The game's camera: the view reflects z, so front faces wind clockwise on screen. The square
    // faces the file's +z, the camera's way back.
    frame.camera.view =
        glm::mat4(glm::mat3(1, 0, 0, 0, 1, 0, 0, 0, -1)) *
        glm::inverse(glm::translate(glm::mat4(1), glm::vec3(0, 0, 3)) *
                     glm::mat4_cast(glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0))));
    // A reflecting matrix reverses the winding of triangles; the flag says so, so that front faces
    // are still taken as front.
    frame.camera.mirrored = true;
    frame.light.direction = {0, 0, -1};  // shining along the square's normal
    frame.light.ambient = glm::vec3(0.1f);
    frame.items.push_back({Shape::Box, glm::scale(glm::mat4(1), glm::vec3(1.5f)), &paint, square});
    SetBounds(frame.items.back());
    window_->Render(frame, [](UiPainter&) {});
    auto png = std::filesystem::temp_directory_path() /
               ("stuntcity-model-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(window_->SaveScreenshot(png));
    int w = 0, h = 0, n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> img(
        stbi_load(png.string().c_str(), &w, &h, &n, 3), stbi_image_free);
    std::filesystem::remove(png);
    ASSERT_TRUE(img);
    auto px = [&](int x, int y) {
        const unsigned char* q = img.get() + (static_cast<size_t>(y) * w + x) * 3;
        return glm::ivec3(q[0], q[1], q[2]);
    };
    // Seen from its front, the picture's left half (red) is on the screen's left.
    glm::ivec3 left = px(w / 2 - 40, h / 2), right = px(w / 2 + 40, h / 2);
    EXPECT_GT(left.r, 150) << left.r << " " << left.g << " " << left.b;
    EXPECT_LT(left.b, 80);
    EXPECT_GT(right.b, 150) << right.r << " " << right.g << " " << right.b;
    EXPECT_LT(right.r, 80);
    // Unlit, the ambient alone would leave it dark.
    frame.light.intensity = 0;
    window_->Render(frame, [](UiPainter&) {});
    ASSERT_TRUE(window_->SaveScreenshot(png));
    // Frees the first picture. px captured img and w by reference, so it now reads the new one.
    img.reset(stbi_load(png.string().c_str(), &w, &h, &n, 3));
    std::filesystem::remove(png);
    ASSERT_TRUE(img);
    EXPECT_LT(px(w / 2 - 40, h / 2).r, 60);

    frame.items.clear();
    for (int i = 0; i < 4; ++i) {
        // Centres at x = -1.5, -0.5, 0.5 and 1.5, all in the camera's view, so none may be left
        // out of the drawn count. Mesh and material are the same in each, which is what lets one
        // batch carry them.
        frame.items.push_back({Shape::Box,
                               glm::translate(glm::mat4(1), glm::vec3(-1.5f + i, 0, 0)) *
                                   glm::scale(glm::mat4(1), glm::vec3(0.3f)),
                               &paint, square});
        SetBounds(frame.items.back());
    }
    window_->Render(frame, [](UiPainter&) {});
    EXPECT_EQ(window_->LastStats().drawn, 4);
    EXPECT_EQ(window_->LastStats().batches, 1);
}

TEST_F(GlWindowTest, SyntheticEventsReachInputThroughPollEvents) {
    // One Input is kept through all polls, since held keys and buttons carry over from one to the
    // next.
    Input input;
    // Let the window's own start-up events (the pointer entering it) go by first.
    for (int i = 0; i < 5; ++i) {
        window_->PollEvents(input);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    window_->InjectMouseButton(0, true, {123, 45});
    window_->InjectKey("W", true);
    // Both injected events arrive in this one poll.
    ASSERT_TRUE(window_->PollEvents(input));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(input.pointer, glm::vec2(123, 45));
    EXPECT_TRUE(input.GetKeyDown("W"));
    // Holding W also drives the car's throttle to full.
    EXPECT_FLOAT_EQ(input.driving.throttle, 1.0f);

    // No key event is sent this time: W has to count as held but no longer as newly pressed.
    window_->InjectMouseButton(0, false, {130, 50});
    window_->InjectMouseMotion({140, 40}, {10, -10});
    ASSERT_TRUE(window_->PollEvents(input));
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    // The release said (130, 50) and the motion after it (140, 40); the later event wins.
    EXPECT_EQ(input.pointer, glm::vec2(140, 40));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 10.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 10.0f);  // up is positive
    EXPECT_TRUE(input.GetKey("W"));
    EXPECT_FALSE(input.GetKeyDown("W"));
}

}  // namespace
}  // namespace sc::render::gl
