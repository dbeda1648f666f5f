/*
 * Runs four menu animation components in a test game, mostly at 60 simulated frames a second, and
 * checks what each shows at a given time or frame. Each test writes a small JSON scene, loads it,
 * ticks the engine and reads the state of objects found by path. The carousel tests compare logged
 * times of screen changes, the slideshow tests count fade steps, and the last two check sprites
 * and angles. The load must come before any lookup, since the components exist only once their
 * scene is in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "menu/AutoScroll.h"
#include "menu/CarsAnimation.h"
#include "menu/DriveAnimBtn.h"
#include "menu/ShineRotation.h"
#include "platform/ui/ScrollSnap.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

constexpr double kFrame = 1.0 / 60;

// A wrapping carousel of three screens, with the AutoScroll on a separate object that refers to it
// by name. Every screen change after the load is logged with its game time.
class AutoScrollTest : public ::testing::Test {
  protected:
    AutoScrollTest() {
        game.WriteScene("M", R"({"objects": [
          {"name": "Carousel", "components": [{"type": "RectTransform"}, {"type": "ScrollSnap", "fields": {"wrap": true}}],
           "children": [{"name": "A", "components": [{"type": "RectTransform"}]},
                        {"name": "B", "components": [{"type": "RectTransform"}]},
                        {"name": "C", "components": [{"type": "RectTransform"}]}]},
          {"name": "Auto", "components": [{"type": "AutoScroll", "fields": {"scrollRect": "Carousel"}}]}]})");
        game.Load("M");
        snap().onScreenChanged.AddListener([this] { advances.push_back(game.engine().time.time); });
    }
    ScrollSnap& snap() { return *game.engine().Find("Carousel")->GetComponent<ScrollSnap>(); }
    AutoScroll& autoScroll() { return *game.engine().Find("Auto")->GetComponent<AutoScroll>(); }
    // Summed steps of 1/60 can land a hair below t, and without the small slack one frame too many
    // would run.
    void RunTo(double t) {
        while (game.engine().time.time + 1e-9 < t) game.engine().Tick(kFrame);
    }
    void ExpectAdvancesAt(std::vector<double> want) {
        // The size check returns early on a mismatch, so the loop never indexes past the end of
        // the shorter list.
        ASSERT_EQ(advances.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(advances[i], want[i], 2 * kFrame) << i;
    }
    test::TestGame game;
    std::vector<double> advances;
};

TEST_F(AutoScrollTest, FirstAdvanceAfterSixSecondsThenEveryThree) {
    RunTo(5.9);
    EXPECT_TRUE(advances.empty());
    RunTo(12.1);
    ExpectAdvancesAt({6, 9, 12});
    EXPECT_EQ(snap().currentScreen, 0);  // round the ring of three
}

TEST_F(AutoScrollTest, ATouchHoldsOffFiveSecondsThenResumesEveryThree) {
    RunTo(7.0);
    // The touch at 7 s cancels the advance due at 9: 7 + 5 gives 12, then 15 and 18 follow at the
    // usual pace.
    autoScroll().PauseScrolling();
    RunTo(18.1);
    ExpectAdvancesAt({6, 12, 15, 18});
}

TEST_F(AutoScrollTest, OverlappingTouchesNeverAdvanceTwiceAtOnce) {
    RunTo(1.0);
    autoScroll()
        .PauseScrolling();  // before the first run: its restart lands while the routine runs
    RunTo(7.0);
    autoScroll().PauseScrolling();
    RunTo(8.0);
    autoScroll().PauseScrolling();
    // The first restart due (12) resumes it at once; the later one finds it running.
    RunTo(16.1);
    // A second routine started by the touch at 8 s would add advances from 13 s on, and the count
    // would no longer be three.
    ExpectAdvancesAt({6, 12, 15});
}

// A slideshow of `pictures` pictures under one handler.
std::string Slideshow(int pictures) {
    // Both lists grow in one loop, so the handler's references match the children in name and
    // order. For two pictures refs becomes "Show/P0","Show/P1".
    std::string objs, refs;
    for (int i = 0; i < pictures; ++i) {
        std::string n = "P" + std::to_string(i);
        objs +=
            std::string(i ? "," : "") + R"({"name": ")" + n +
            R"(", "components": [{"type": "Image"}, {"type": "CarsAnimation", "fields": {"image": "Show/)" +
            n + R"("}}]})";
        refs += std::string(i ? "," : "") + "\"Show/" + n + "\"";
    }
    return R"({"objects": [{"name": "Show", "components": [{"type": "CarsAnimationHandler", "fields": {"CarsImages": [)" +
           refs + R"(]}}], "children": [)" + objs + "]}]}";
}

class SlideshowTest : public ::testing::Test {
  protected:
    void Load(int pictures) {
        game.WriteScene("S", Slideshow(pictures));
        game.Load("S");
    }
    GameObject& picture(int i) { return *game.engine().Find("Show/P" + std::to_string(i)); }
    float alpha(int i) { return picture(i).GetComponent<Image>()->color.a; }
    // Frames until `done` holds, counting the fade steps already taken.
    int FramesUntil(const std::function<bool()>& done) {
        int frames = 0;
        // The condition is tested before the first tick, so one that already holds gives 0. The
        // cap turns a condition that is never met into a wrong count instead of a hang.
        while (!done() && frames < 1000) {
            game.engine().Tick(kFrame);
            ++frames;
        }
        return frames;
    }
    test::TestGame game;
};

TEST_F(SlideshowTest, EachPictureFadesInHoldsFadesOutAndHandsOver) {
    Load(2);
    EXPECT_TRUE(picture(0).activeSelf());
    EXPECT_FALSE(picture(1).activeSelf());
    EXPECT_EQ(picture(0).GetComponent<Image>()->color.r, 1);
    // Loading may already have taken some fade steps. Dividing alpha by the step and rounding
    // recovers their number, so the total is 34 however many there were.
    int already = static_cast<int>(std::lround(alpha(0) / CarsAnimation::kStep));
    EXPECT_EQ(already + FramesUntil([&] { return alpha(0) >= 1; }), 34);
    // Held for the handler's 3 s.
    game.Run(2.95);
    EXPECT_EQ(alpha(0), 1);
    // 2.95 s of the 3 s hold have passed, which leaves about three frames; the limit of six allows
    // for frame rounding.
    int hold = FramesUntil([&] { return alpha(0) < 1; });
    EXPECT_LE(hold, 6);
    // The wait above ended on the frame that took the first step down, hence the 1 added to reach
    // the full 34.
    EXPECT_EQ(1 + FramesUntil([&] { return !picture(0).activeSelf(); }), 34);
    EXPECT_TRUE(picture(1).activeSelf());
    EXPECT_NEAR(alpha(1), 0, 1e-6);
    EXPECT_EQ(game.engine().Find("Show")->GetComponent<CarsAnimationHandler>()->counter, 1);
}

TEST_F(SlideshowTest, OnePictureFadesOutAndInAgain) {
    Load(1);
    FramesUntil([&] { return alpha(0) >= 1; });
    game.Run(3.0);
    FramesUntil([&] { return alpha(0) <= 0.0f; });
    // With a single picture the handover comes back to the same object, so it must stay active and
    // turn to fading up instead of being put away.
    EXPECT_TRUE(picture(0).activeSelf());
    CarsAnimation& anim = *picture(0).GetComponent<CarsAnimation>();
    EXPECT_TRUE(anim.animate);
    EXPECT_TRUE(anim.goingUp);
    // The last wait stopped with alpha at zero, so no earlier steps need adding here.
    EXPECT_EQ(34, FramesUntil([&] { return alpha(0) >= 1; }));
}

TEST(DriveAnimBtnTest, DotsLightOneByOneThenStartOverUnlit) {
    test::TestGame game;
    // The second button has no dots at all; it is there so that loading and ticking an empty list
    // is exercised too.
    game.WriteScene("D", R"({"objects": [
      {"name": "Btn", "components": [{"type": "DriveAnimBtn", "fields": {
         "Dots": ["Btn/D0", "Btn/D1", "Btn/D2"], "enabledImg": "textures/on.png", "disabledImg": "textures/off.png"}}],
       "children": [{"name": "D0", "components": [{"type": "Image"}]}, {"name": "D1", "components": [{"type": "Image"}]},
                    {"name": "D2", "components": [{"type": "Image"}]}]},
      {"name": "Empty", "components": [{"type": "DriveAnimBtn"}]}]})");
    game.Load("D");
    auto dot = [&](int i) { return game.engine().Find("Btn/D" + std::to_string(i)); };
    // Both conditions matter: a hidden dot does not count as lit whatever sprite it carries, nor
    // does a visible one with the disabled sprite.
    auto lit = [&](int i) {
        return dot(i)->activeSelf() &&
               dot(i)->GetComponent<Image>()->sprite.path == "textures/on.png";
    };
    EXPECT_TRUE(lit(0));
    EXPECT_FALSE(dot(1)->activeSelf());
    // The extra frame carries the clock past the half-second boundary, and the later runs of 0.5 s
    // keep that lead.
    game.Run(0.5 + kFrame);
    EXPECT_TRUE(lit(1));
    EXPECT_FALSE(dot(2)->activeSelf());
    game.Run(0.5);
    EXPECT_TRUE(lit(2));
    // A full pass is 1.5 s: the first dot lights again and the others stay visible, unlit.
    game.Run(0.5);
    EXPECT_TRUE(lit(0));
    for (int i : {1, 2}) {
        EXPECT_TRUE(dot(i)->activeSelf());
        EXPECT_EQ(dot(i)->GetComponent<Image>()->sprite.path, "textures/off.png");
    }
}

TEST(ShineRotationTest, SpinsByItsAnglePerFrameAboutWorldZ) {
    test::TestGame game;
    game.WriteScene("R", R"({"objects": [
      {"name": "Still", "components": [{"type": "ShineRotation"}]},
      {"name": "Spin", "components": [{"type": "ShineRotation", "fields": {"rotation": 2.0}}]}]})");
    game.Load("R");
    Transform& spin = game.engine().Find("Spin")->transform();
    glm::vec3 before = spin.eulerAngles();
    game.Run(10 * kFrame, kFrame);
    // Ten frames at 2 degrees each make 20. The total turn stays small, so the difference of Euler
    // angles is not upset by wrapping.
    EXPECT_NEAR(spin.eulerAngles().z - before.z, 20, 1e-3);
    // Frame time does not matter: ten long frames turn it as far again.
    game.Run(10 * 0.1, 0.1);
    // Measured from the same starting angle, so 20 from the short frames and 20 from the long ones
    // add up to 40.
    EXPECT_NEAR(spin.eulerAngles().z - before.z, 40, 1e-3);
    EXPECT_EQ(game.engine().Find("Still")->transform().localRotation(), glm::quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace sc
