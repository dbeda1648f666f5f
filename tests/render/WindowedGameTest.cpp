// The real window under a virtual display: what the player sees, and what the mouse does.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/render/Render.h"
#include "platform/render/gl/GlWindow.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiSystem.h"
#include "tests/app/TestGame.h"
#include "tests/render/Xvfb.h"

namespace fs = std::filesystem;

namespace sc {
namespace {

#define REQUIRE_DISPLAY() \
    if (!test::Xvfb::Shared().ok()) GTEST_SKIP() << test::Xvfb::Shared().reason()

TEST(WindowedGame, SplashScreenshotShowsTheVersionText) {
    REQUIRE_DISPLAY();
    fs::path dir = fs::temp_directory_path() / ("stuntcity-shot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path png = dir / "splash.png";
    // The GL driver unloads itself at exit, leaving allocations the leak checker cannot name; the
    // game's own leaks are checked by the headless runs.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(STUNTCITY_BINARY) +
                      " --save-dir " + dir.string() + " --screenshot " + png.string() +
                      " --after 1 > " + (dir / "out.txt").string() + " 2>&1";
    int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "see " << (dir / "out.txt");
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // The version label sits bottom right: light glyph pixels over the darker scene behind it.
    auto lum = [&](int x, int y) {
        const unsigned char* p = px + (y * w + x) * 3;
        return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
    };
    int light = 0, dark = 0;
    for (int y = h - 60; y < h - 10; ++y)
        for (int x = w - 300; x < w - 20; ++x) {
            light += lum(x, y) > 170;
            dark += lum(x, y) < 90;
        }
    EXPECT_GT(light, 100) << "no text pixels where the version label should be";
    EXPECT_GT(dark, 1000) << "the label's background is not darker than its text";
    stbi_image_free(px);
    fs::remove_all(dir);
}

// A button that counts its clicks, for the pointer test.
class TestClickProbe : public Component {
  public:
    int clicks = 0;
    void Clicked() { ++clicks; }
    SC_REFLECT(TestClickProbe) { t.SC_OP(Clicked); }
};

TEST(WindowedGame, MouseClickOnAButtonRunsItsBindings) {
    REQUIRE_DISPLAY();
    if (!sc::test::TestRegistry().Find("TestClickProbe"))
        sc::test::TestRegistry().Add<TestClickProbe>();
    test::TestGame game;
    game.WriteScene("Clicks", R"({"objects": [{"name": "Canvas",
      "components": [{"type": "Canvas"}, {"type": "RectTransform", "fields": {"anchorMin": [0,0], "anchorMax": [1,1], "sizeDelta": [0,0]}}],
      "children": [
        {"name": "Probe", "components": [{"type": "TestClickProbe"}]},
        {"name": "Btn", "components": [
          {"type": "RectTransform", "fields": {"anchoredPosition": [200, 0], "sizeDelta": [200, 80]}},
          {"type": "Image"},
          {"type": "Button", "fields": {"onClick": [{"target": "Canvas/Probe", "component": "TestClickProbe", "op": "Clicked"}]}}]}
      ]}]})");
    game.Load("Clicks");
    std::string error;
    render::gl::WindowOptions wo;
    auto window = render::gl::GlWindow::Create(wo, &error);
    ASSERT_NE(window, nullptr) << error;
    UiSystem ui(game.engine());
    game.engine().screenSize = glm::vec2(window->Size());
    TestClickProbe& probe = *game.engine().Find("Canvas/Probe")->GetComponent<TestClickProbe>();
    render::Rect r = layout::ScreenRect(*game.engine().Find("Canvas/Btn"));
    auto frame = [&] {
        window->PollEvents(game.engine().input);
        ui.HandlePointer();
        game.engine().Tick(1.0 / 60);
    };
    // A click beside the button does nothing; one on it runs the binding once, on release.
    window->InjectMouseButton(0, true, {r.x - 20, r.y + r.h / 2});
    frame();
    window->InjectMouseButton(0, false, {r.x - 20, r.y + r.h / 2});
    frame();
    EXPECT_EQ(probe.clicks, 0);
    window->InjectMouseButton(0, true, {r.x + r.w / 2, r.y + r.h / 2});
    frame();
    EXPECT_EQ(probe.clicks, 0);
    window->InjectMouseButton(0, false, {r.x + r.w / 2, r.y + r.h / 2});
    frame();
    EXPECT_EQ(probe.clicks, 1);
    EXPECT_EQ(ui.selected(), game.engine().Find("Canvas/Btn"));
    // A slow frame: a click and the hand moving on right after it arrive together. The click
    // is where the button went down and up, not where the pointer ended the frame.
    const glm::vec2 on{r.x + r.w / 2, r.y + r.h / 2}, beside{r.x - 20, on.y},
        away{r.x + r.w + 300, r.y + r.h + 200};
    struct Case {
        glm::vec2 at, then;  // the click, where the pointer goes after it
        int clicks;
    } cases[] = {{on, away, 1}, {beside, on, 0}};
    for (const Case& c : cases) {
        const int before = probe.clicks;
        window->InjectMouseMotion(c.at, {0, 0});
        frame();
        window->InjectMouseButton(0, true, c.at);
        window->InjectMouseButton(0, false, c.at);
        window->InjectMouseMotion(c.then, c.then - c.at);
        frame();
        EXPECT_EQ(probe.clicks - before, c.clicks);
    }
    // Not interactable: the same click is ignored.
    const int clicked = probe.clicks;
    game.engine().Find("Canvas/Btn")->GetComponent<Button>()->interactable = false;
    window->InjectMouseButton(0, true, {r.x + r.w / 2, r.y + r.h / 2});
    frame();
    window->InjectMouseButton(0, false, {r.x + r.w / 2, r.y + r.h / 2});
    frame();
    EXPECT_EQ(probe.clicks, clicked);
}

}  // namespace
}  // namespace sc
