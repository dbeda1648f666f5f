#include <gtest/gtest.h>

#include "platform/ui/Layout.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/UiSystem.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

// A full-window carousel of three cards, 400 reference pixels apart, each a button.
std::string Carousel(bool wrap, int cards = 3) {
    std::string children;
    for (int i = 0; i < cards; ++i)
        children += std::string(i ? "," : "") + R"({"name": "Card)" + std::to_string(i) +
                    R"(", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [360, 300]}}, {"type": "Image"}, {"type": "Button"}]})";
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"},
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
      "children": [{"name": "Carousel", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "ScrollSnap", "fields": {"spacing": 400, "wrap": )" +
           std::string(wrap ? "true" : "false") + R"(, "content": "./Content"}}],
        "children": [{"name": "Content", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
          "children": [)" +
           children + "]}]}]}]}";
}

class ScrollSnapTest : public ::testing::Test {
  protected:
    void Make(bool wrap, int cards = 3) {
        game.engine().screenSize = {1280, 720};
        std::string name = "S" + std::to_string(++made);
        game.WriteScene(name, Carousel(wrap, cards));
        game.Load(name);
    }
    ScrollSnap& snap() {
        return *game.engine().Find("Canvas/Carousel")->GetComponent<ScrollSnap>();
    }
    float x(int card) {
        return game.engine()
            .Find("Canvas/Carousel/Content/Card" + std::to_string(card))
            ->GetComponent<RectTransform>()
            ->anchoredPosition.x;
    }
    // One frame with the pointer at (px, py), held or not.
    void Frame(float px, float py, bool held) {
        Engine& e = game.engine();
        e.input.BeginFrame();
        e.input.pointer = {px, py};
        e.input.SetButton(0, held);
        ui.HandlePointer();
        e.Tick(1.0 / 60);
    }
    // Presses at (fromX, 360), moves in steps to toX, releases there.
    void Drag(float fromX, float toX) {
        Frame(fromX, 360, true);
        for (int i = 1; i <= 6; ++i) Frame(fromX + (toX - fromX) * i / 6.0f, 360, true);
        Frame(toX, 360, false);
    }
    int made = 0;
    test::TestGame game;
    UiSystem ui{game.engine()};
};

TEST_F(ScrollSnapTest, GoToScreenIsImmediateAndNextGlidesWithinTheEnds) {
    Make(false);
    snap().GoToScreen(2);
    EXPECT_EQ(snap().currentScreen, 2);
    EXPECT_EQ(snap().position(), 2);
    EXPECT_EQ(x(2), 0);
    EXPECT_EQ(x(0), -800);
    snap().NextScreen();  // no wrap: the last stays current
    EXPECT_EQ(snap().currentScreen, 2);
    snap().GoToScreen(0);
    snap().NextScreen();
    EXPECT_EQ(snap().currentScreen, 1);
    game.engine().Tick(1.0 / 60);
    EXPECT_GT(snap().position(), 0);
    EXPECT_LT(snap().position(), 1);
    game.Run(1.0);
    EXPECT_EQ(snap().position(), 1);
    EXPECT_EQ(x(1), 0);
    snap().PreviousScreen();
    snap().PreviousScreen();
    EXPECT_EQ(snap().currentScreen, 0);
}

TEST_F(ScrollSnapTest, OutOfRangeIndexesClampOrGoRoundTheRing) {
    struct Case {
        bool wrap;
        int asked, current;
    };
    for (Case c : {Case{false, 7, 2}, Case{false, -1, 0}, Case{true, 7, 1}, Case{true, -1, 2},
                   Case{true, 3, 0}}) {
        Make(c.wrap);
        snap().GoToScreen(c.asked);
        EXPECT_EQ(snap().currentScreen, c.current) << c.wrap << " " << c.asked;
    }
}

TEST_F(ScrollSnapTest, WrappingAdvancesFromTheLastToTheFirstAndLaysOutARing) {
    Make(true);
    snap().GoToScreen(2);
    // Both neighbours show: card 1 on the left, card 0 on the right.
    EXPECT_EQ(x(1), -400);
    EXPECT_EQ(x(0), 400);
    snap().NextScreen();
    EXPECT_EQ(snap().currentScreen, 0);
    game.Run(1.0);
    EXPECT_EQ(x(0), 0);
    EXPECT_EQ(x(2), -400);
    EXPECT_EQ(x(1), 400);
    for (int i = 0; i < 30; ++i) snap().NextScreen();
    EXPECT_EQ(snap().currentScreen, 0);
}

TEST_F(ScrollSnapTest, EmptyCarouselIgnoresEverything) {
    Make(true, 0);
    snap().GoToScreen(2);
    snap().NextScreen();
    snap().PreviousScreen();
    Drag(800, 300);
    EXPECT_EQ(snap().currentScreen, 0);
}

TEST_F(ScrollSnapTest, DragSnapsToTheNearestOrFlicksToTheNeighbour) {
    Make(false);
    int touches = 0;
    snap().onPointerDown.AddListener([&] { ++touches; });
    Drag(900, 900 - 260);  // most of a step left: the next card
    EXPECT_EQ(snap().currentScreen, 1);
    EXPECT_EQ(touches, 1);
    game.Run(1.0);
    EXPECT_EQ(x(1), 0);
    Drag(640, 640 + 40);  // a tenth of a step: back where it was
    EXPECT_EQ(snap().currentScreen, 1);
    Drag(640, 640 + 100);  // a quarter of a step: a flick to the previous card
    EXPECT_EQ(snap().currentScreen, 0);
    Drag(640, 640 + 900);  // past the first card it only gives a little
    EXPECT_EQ(snap().currentScreen, 0);
    EXPECT_EQ(touches, 4);
}

TEST_F(ScrollSnapTest, ADragNeverClicksTheCardItEndsOnButATapDoes) {
    Make(false);
    int clicks = 0;
    Button& centre = *game.engine().Find("Canvas/Carousel/Content/Card0")->GetComponent<Button>();
    centre.onClick.AddListener([&] { ++clicks; });
    Drag(640, 640 + 30);  // a short drag on the card: it moves with the pointer and snaps back
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(snap().currentScreen, 0);
    EXPECT_TRUE(centre.enabled());
    game.Run(1.0);
    Frame(640, 360, true);
    Frame(640, 360, false);
    EXPECT_EQ(clicks, 1);
}

// The carousel moves on its own (its auto-advance, a glide under way) while a finger rests: the
// click belongs to the card the finger went down on, never to the one that slid under it.
TEST_F(ScrollSnapTest, AClickGoesToTheCardUnderThePointerWhenItWentDown) {
    Make(false);
    int clicks[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        game.engine()
            .Find("Canvas/Carousel/Content/Card" + std::to_string(i))
            ->GetComponent<Button>()
            ->onClick.AddListener([&clicks, i] { ++clicks[i]; });
    struct Case {
        const char* name;
        int pressed, landed;  // cards under the still pointer at press and at release
        float releaseX;       // where the pointer is let go
        int clicked;          // -1: none
    } cases[] = {
        {"the carousel glided a card on", 0, 1, 640, 0},
        {"the carousel glided back", 1, 0, 640, 1},
        {"the finger dragged the carousel", 1, 1, 640 + 300, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        snap().GoToScreen(c.pressed);
        game.Run(0.5);
        const int before[3] = {clicks[0], clicks[1], clicks[2]};
        Frame(640, 360, true);
        if (c.landed != c.pressed) snap().ScrollToScreen(c.landed);
        for (int i = 0; i < 90; ++i) Frame(640, 360, true);  // the glide ends under the finger
        ASSERT_EQ(snap().position(), static_cast<float>(c.landed));
        // Let go without moving, or after a drag of the finger's own.
        if (c.releaseX != 640) Frame(c.releaseX, 360, true);
        Frame(c.releaseX, 360, false);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(clicks[i] - before[i], i == c.clicked ? 1 : 0) << "card " << i;
    }
}

}  // namespace
}  // namespace sc
