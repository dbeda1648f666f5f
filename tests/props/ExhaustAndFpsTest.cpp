/*
 * Checks when exhaust flames show and how the frame-rate counter measures and words its figure.
 * The flame cases write engine state straight into a bare car's controller, tick the engine and
 * look at whether the flame object is active. The counter cases feed the engine frames of a chosen
 * length and read the count, then the label. Both depend on the difference between game time and
 * real time, so timeScale is set to 0 in the middle of a case to show what holds still during a
 * pause.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarExhaust.h"
#include "props/Fps.h"
#include "props/VQ_Exhaust.h"
#include "tests/TestRegistry.h"

namespace sc {
namespace {

class PropsTest : public ::testing::Test {
  protected:
    PropsTest() { Log::Clear(); }
    Engine engine{test::TestRegistry(), [] {
                      Engine::Options o;
                      o.seed = 4;
                      return o;
                  }()};
    Scene& scene = engine.CreateScene("Drive");
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Tick(1.0 / 60);
    }
};

// A car with no physics world: its controller's state is whatever the case sets.
class ExhaustTest : public PropsTest {
  protected:
    // The car stays inactive until its components, the flame child and the FlameParent reference
    // are in place, so nothing starts half wired. The closing tick gives the components a first
    // frame before a case changes any state.
    ExhaustTest() {
        GameObject& car = scene.CreateRoot("Car");
        car.SetActive(false);
        cc = &car.AddComponent<CarController>();
        cc->canControl = false;
        cc->exhaustFlame = true;
        GameObject& outlet = car.AddChild("ExhaustL");
        exhaust = &outlet.AddComponent<CarExhaust>();
        vq = &outlet.AddComponent<VQ_Exhaust>();
        flame = &outlet.AddChild("Flame");
        flame->SetActive(false);
        vq->FlameParent.Reset(flame);
        car.SetActive(true);
        engine.Tick(1.0 / 60);
    }
    CarController* cc = nullptr;
    CarExhaust* exhaust = nullptr;
    VQ_Exhaust* vq = nullptr;
    GameObject* flame = nullptr;
};

TEST_F(ExhaustTest, FlamesFollowTheRevsTheThrottleTheBoostAndThePreview) {
    struct Case {
        const char* name;
        bool engineRunning;
        float rpm, throttle, boost;
        bool option, preview, shown;
    };
    // The rows sit on both sides of each limit. A lift-off flame needs the option, 5000 to 5500
    // rpm inclusive and a throttle of at most 0.25, so 5500 shows and 5501 does not. A boost of
    // 0.75 or a preview shows it without the option and outside that rev band. A stopped engine
    // overrides them all.
    const Case cases[] = {
        {"lift-off at 5500 rpm", true, 5500, 0, 0, true, false, true},
        {"lift-off at 5501 rpm", true, 5501, 0, 0, true, false, false},
        {"lift-off at 5000 rpm", true, 5000, 0, 0, true, false, true},
        {"lift-off at 4999 rpm", true, 4999, 0, 0, true, false, false},
        {"a quarter throttle", true, 5200, 0.25f, 0, true, false, true},
        {"more throttle", true, 5200, 0.26f, 0, true, false, false},
        {"no flame option", true, 5200, 0, 0, false, false, false},
        {"boost 0.75 at full throttle and idle", true, 1000, 1, 0.75f, false, false, true},
        {"boost 0.74", true, 1000, 1, 0.74f, false, false, false},
        {"preview", true, 1000, 1, 0, false, true, true},
        {"engine off, boosting and previewed", false, 5200, 0, 1, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cc->engineRunning = c.engineRunning;
        cc->engineRPM = c.rpm;
        cc->throttleInput = c.throttle;
        cc->boostInput = c.boost;
        cc->exhaustFlame = c.option;
        exhaust->flamePreview = c.preview;
        // Puts the flame timer back to the same value for each row, so no row depends on how much
        // of a burst the rows before it used up.
        vq->flameTime = 0;
        engine.Tick(1.0 / 60);
        EXPECT_EQ(flame->activeSelf(), c.shown);
    }
}

TEST_F(ExhaustTest, ALiftOffBurstLastsHalfASecondOfGameTime) {
    // The revs stay inside the lift-off band for the whole case, so the throttle alone decides
    // when a burst begins.
    cc->engineRPM = 5200;
    cc->throttleInput = 1;
    Run(0.5);
    EXPECT_FALSE(flame->activeSelf());
    cc->throttleInput = 0;
    Run(0.45);
    EXPECT_TRUE(flame->activeSelf());
    engine.time.timeScale = 0;  // paused: the burst waits
    Run(1);
    EXPECT_TRUE(flame->activeSelf());
    engine.time.timeScale = 1;
    // The burst has now had 0.45 + 0.1 = 0.55 s of game time, past its half second. The paused
    // second in between does not count.
    Run(0.1);
    EXPECT_FALSE(flame->activeSelf());
    cc->throttleInput = 0.5f;  // a blip of the throttle starts another
    engine.Tick(1.0 / 60);
    cc->throttleInput = 0;
    Run(0.2);
    EXPECT_TRUE(flame->activeSelf());
}

TEST(FpsLabel, RoundsHalvesToTheEvenNeighbour) {
    // The .5 values are exact in a float, so these are true ties: 59.5 and 60.5 both give 60,
    // where rounding halves up would turn 60.5 into 61.
    const std::pair<float, const char*> cases[] = {
        {59.5f, "FPS: 60"},  {60.5f, "FPS: 60"}, {61.5f, "FPS: 62"}, {60.49f, "FPS: 60"},
        {60.51f, "FPS: 61"}, {0.5f, "FPS: 0"},   {0, "FPS: 0"},      {143.7f, "FPS: 144"},
    };
    for (auto [count, text] : cases) EXPECT_EQ(Fps::Label(count), text) << count;
}

TEST_F(PropsTest, FpsMeasuresTheRealFrameEveryTenthOfAGameSecondAndHoldsWhilePaused) {
    GameObject& label = scene.CreateRoot("Fps");
    label.SetActive(false);
    auto& text = label.AddComponent<Text>();
    auto& fps = label.AddComponent<Fps>();
    label.SetActive(true);
    // 12 frames of 1/50 s make 0.24 s, enough for a measurement at the tenth of a second.
    for (int i = 0; i < 12; ++i) engine.Tick(1.0 / 50);
    EXPECT_NEAR(fps.count, 50, 0.01);
    fps.OnGUI();  // the label changes when the immediate-mode interface draws
    EXPECT_EQ(text.text, "FPS: 50");
    engine.time.timeScale = 0;
    // The frame length changes during the pause, so a measurement taken now would read 20 and give
    // itself away.
    for (int i = 0; i < 12; ++i) engine.Tick(1.0 / 20);
    EXPECT_NEAR(fps.count, 50, 0.01);
    engine.time.timeScale = 1;
    // Three frames of 1/20 s are 0.15 s of game time, past the next tenth, so the new rate comes
    // through.
    for (int i = 0; i < 3; ++i) engine.Tick(1.0 / 20);
    EXPECT_NEAR(fps.count, 20, 0.01);
}

}  // namespace
}  // namespace sc
