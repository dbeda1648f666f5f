/*
 * Checks the easing curves by direct calls, then the Tween component through what it writes to an
 * object's position, opacity or scale. The fixture loads its scene anew for each test, so a test
 * starts from the values in the JSON. A tween is started, Run lets game time pass, and the target
 * is read back.
 */
#include <gtest/gtest.h>

#include "platform/ui/Tween.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

TEST(EaseTest, EveryCurveRunsFromZeroToOne) {
    // The counter stops at InOutSine, so a curve declared after it would go unchecked.
    for (int e = 0; e <= static_cast<int>(Ease::InOutSine); ++e) {
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0), 0, 1e-5) << e;
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1), 1, 1e-5) << e;
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 2), 1, 1e-5) << e;  // clamped
    }
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
    // 1 - (1 - 0.5)² = 0.75.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // the overshoot
}

class TweenTest : public ::testing::Test {
  protected:
    TweenTest() {
        game.WriteScene("T", R"({"objects": [
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Panel", "components": [
              {"type": "RectTransform", "fields": {"anchoredPosition": [5, 5]}},
              {"type": "Image", "fields": {"color": [1, 1, 1, 1]}},
              {"type": "Tween", "fields": {"kind": 0, "from": [0, -400, 0], "to": [0, 0, 0], "duration": 1.0,
                                           "delay": 0.5, "ease": 0}}]},
            {"name": "Logo", "components": [
              {"type": "Image"},
              {"type": "Tween", "fields": {"kind": 2, "from": [0, 0, 0], "to": [1, 0, 0], "duration": 0.5, "ease": 0}}]},
            {"name": "Play", "components": [
              {"type": "RectTransform"},
              {"type": "Tween", "fields": {"kind": 1, "from": [1, 1, 1], "to": [1.2, 1.2, 1], "duration": 0.5,
                                           "ease": 0, "loop": 2, "playOnStart": true}}]}
          ]}]})");
        game.Load("T");
    }
    Tween& tween(const char* path) { return *game.engine().Find(path)->GetComponent<Tween>(); }
    test::TestGame game;
};

TEST_F(TweenTest, MoveWaitsItsDelayAtTheStartValueThenArrives) {
    RectTransform& rt = *game.engine().Find("Canvas/Panel")->GetComponent<RectTransform>();
    EXPECT_EQ(rt.anchoredPosition, glm::vec2(5, 5));  // nothing until played
    tween("Canvas/Panel").Play();
    // Play applies the start value at once, before a tick and in spite of the 0.5 s delay.
    EXPECT_EQ(rt.anchoredPosition, glm::vec2(0, -400));
    game.Run(0.5);
    EXPECT_NEAR(rt.anchoredPosition.y, -400, 1);
    game.Run(0.5);
    // Halfway through the linear second: -400 + 0.5 * 400 = -200. The slack of 8 is 0.02 s of
    // travel.
    EXPECT_NEAR(rt.anchoredPosition.y, -200, 8);
    // This makes 1.6 s, past the 1.5 s of delay and move together, so the end value must be exact.
    game.Run(0.6);
    EXPECT_EQ(rt.anchoredPosition, glm::vec2(0, 0));
    EXPECT_FALSE(tween("Canvas/Panel").isPlaying());
    // Played again, it starts over.
    tween("Canvas/Panel").Play();
    EXPECT_EQ(rt.anchoredPosition, glm::vec2(0, -400));
}

TEST_F(TweenTest, FadeSetsTheGraphicsOpacity) {
    Image& img = *game.engine().Find("Canvas/Logo")->GetComponent<Image>();
    tween("Canvas/Logo").Play();
    EXPECT_EQ(img.color.a, 0);
    game.Run(0.25);
    EXPECT_NEAR(img.color.a, 0.5f, 0.05f);
    game.Run(0.3);
    EXPECT_EQ(img.color.a, 1);
    EXPECT_EQ(img.color.r, 1);
}

TEST_F(TweenTest, PingPongScaleGoesBackAndForthUntilStopped) {
    Transform& t = game.engine().Find("Canvas/Play")->transform();
    // Nothing calls Play here: playOnStart has set it going. A leg takes 0.5 s, so the scale is
    // 1.2 after one, 1.1 halfway back and 1.0 after two.
    game.Run(0.5);
    EXPECT_NEAR(t.localScale().x, 1.2f, 0.01f);
    game.Run(0.25);
    EXPECT_NEAR(t.localScale().x, 1.1f, 0.01f);
    game.Run(0.25);
    EXPECT_NEAR(t.localScale().x, 1.0f, 0.01f);
    EXPECT_EQ(t.localScale().z, 1);
    tween("Canvas/Play").Stop();
    // Left running, the scale would climb to about 1.12 in the next 0.3 s.
    float held = t.localScale().x;
    game.Run(0.3);
    EXPECT_EQ(t.localScale().x, held);
}

}  // namespace
}  // namespace sc
