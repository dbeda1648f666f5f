#include <gtest/gtest.h>

#include <functional>

#include "services/GameplayAdTimer.h"
#include "services/TouchAdTimer.h"
#include "tests/app/TestGame.h"
#include "tests/services/AdsTestScene.h"

namespace sc {
namespace {

// Requests are seen as the loading notice going up: the interstitial always answers ready.
class AdTimersTest : public ::testing::Test {
  protected:
    void Open(const std::string& gameplayTimer = "") {
        test::WriteAdsSettings(game.engine(), test::kQuickAds);
        std::string extra =
            gameplayTimer.empty()
                ? ""
                : R"(, {"name": "Timer", "components": [{"type": "GameplayAdTimer", "fields": )" +
                      gameplayTimer + "}]}";
        game.WriteScene("A", test::AdsScene(false, "", extra));
        game.Load("A");
        AdsManager::instance->disableAds = false;
        AdsManager::instance->_interstitialAdObject->ForceReady(true);
    }
    bool requested() {
        GameObject* n = game.engine().Find("Ads/Notice");
        bool up = n->activeSelf();
        if (up) {
            AdsManager::instance->StopAllCoroutines();
            n->SetActive(false);
        }
        return up;
    }
    // Whole frames of `step` seconds; with the physics step as the frame step, one step a frame.
    void Frames(int count, double step) {
        for (int i = 0; i < count; ++i) game.engine().Tick(step);
    }
    TouchAdTimer& touch() { return *TouchAdTimer::instance; }
    GameplayAdTimer& timer() {
        return *game.engine().Find("Timer")->GetComponent<GameplayAdTimer>();
    }
    test::TestGame game;
};

TEST_F(AdTimersTest, GameplayTimerOfOneMinuteAndTenTenthsAsksAfterFiftyFourPointOneSeconds) {
    Open(R"({"minuteCount": 1, "secondCount": 0, "milliCount": 10})");
    // The first frame already took the minute off.
    EXPECT_EQ(timer()._minCount, 0);
    EXPECT_EQ(timer()._secCount, 60);
    // 1 s, then 59 stretches of 0.9 s, each ending on the first frame that reaches it: at 144 fps
    // a stretch is 129.6 frames, so 130. A count that drifts by a hair adds a frame per stretch.
    struct Case {
        int fps, frames;
    } cases[] = {{10, 10 + 59 * 9}, {30, 30 + 59 * 27}, {60, 60 + 59 * 54}, {144, 144 + 59 * 130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps");
        timer().ShowAd();  // the interval starts over from the configured counts
        requested();
        for (int interval = 0; interval < 2; ++interval) {
            Frames(c.frames - 1, 1.0 / c.fps);
            EXPECT_FALSE(requested());
            Frames(1, 1.0 / c.fps);
            EXPECT_TRUE(requested());
            EXPECT_EQ(timer()._minCount, 1);
            EXPECT_EQ(timer()._secCount, 0);
        }
    }
}

TEST_F(AdTimersTest, IdleRequestComesOnThePhysicsStepThatReachesMaxTime) {
    // Float sums of these steps miss the mark by a step: 0.02 s x 250 stays under 5 s.
    struct Case {
        float step, maxTime;
        int steps;
    } cases[] = {{0.02f, 5, 250}, {0.02f, 20, 1000}, {1.0f / 60, 20, 1200}, {0.01f, 45, 4500}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + " s steps to " + std::to_string(c.maxTime) + " s");
        game.engine().time.fixedDeltaTime = c.step;
        touch().maxTimeWithoutTouch = c.maxTime;
        touch().StartTouchAdTimer();
        for (int interval = 0; interval < 2; ++interval) {
            Frames(c.steps - 1, c.step);
            EXPECT_FALSE(requested());
            Frames(1, c.step);
            EXPECT_TRUE(requested());
        }
    }
}

TEST_F(AdTimersTest, NeitherTimerAdvancesWhileTheClockIsStopped) {
    Open(R"({"minuteCount": 0, "secondCount": 5, "milliCount": 10})");
    touch().StartTouchAdTimer();
    game.Run(1.0);
    float idle = touch().timeSinceLastTouch;
    int secs = timer()._secCount;
    float tenths = timer()._milliCount;
    game.engine().time.timeScale = 0;
    game.Run(60.0);
    EXPECT_FALSE(requested());
    EXPECT_EQ(touch().timeSinceLastTouch, idle);
    EXPECT_EQ(timer()._secCount, secs);
    EXPECT_EQ(timer()._milliCount, tenths);
}

TEST_F(AdTimersTest, IdlePlayerGetsARequestEveryMaxTimeAndATouchResetsTheCount) {
    Open();
    EXPECT_FALSE(touch()._timer);  // off until a loading screen starts it
    game.Run(25.0);
    EXPECT_EQ(touch().timeSinceLastTouch, 0);
    EXPECT_FALSE(requested());

    touch().StartTouchAdTimer();
    game.Run(19.9);
    EXPECT_FALSE(requested());
    game.Run(0.2);
    EXPECT_TRUE(requested());
    EXPECT_LT(touch().timeSinceLastTouch, 0.2f);
    game.Run(20.0);
    EXPECT_TRUE(requested());

    // A finger held on the screen, or the mouse button, keeps the idle time at 0.
    game.engine().input.SetFingers(1);
    game.Run(45.0);
    EXPECT_EQ(touch().timeSinceLastTouch, 0);
    EXPECT_FALSE(requested());
    game.engine().input.SetFingers(0);
    game.engine().input.SetButton(0, true);
    game.Run(25.0);
    EXPECT_EQ(touch().timeSinceLastTouch, 0);
    game.engine().input.SetButton(0, false);
    game.Run(1.0 / 60);
    game.engine().input.BeginFrame();  // the release was that frame's
    game.Run(5.0);
    EXPECT_NEAR(touch().timeSinceLastTouch, 5.0f, 0.03f);
}

// On the desktop the keys, the pads and the mouse are the touch: a keyboard-only driver is not
// idle, and any one input, held or for a single frame, starts the count again.
TEST_F(AdTimersTest, KeysPadsAndThePointerCountAsTouches) {
    Open();
    Input& in = game.engine().input;
    auto frame = [&] {
        game.engine().Tick(1.0 / 60);
        in.BeginFrame();
    };
    struct Case {
        const char* name;
        std::function<void(Input&)> press, release;
    } cases[] = {
        {"a held key", [](Input& i) { i.SetKey("W", true); },
         [](Input& i) { i.SetKey("W", false); }},
        {"a key tapped within one frame",
         [](Input& i) {
             i.SetKey("Space", true);
             i.SetKey("Space", false);
         },
         {}},
        {"the pointer moved", [](Input& i) { i.AddAxis("Mouse X", 3); }, {}},
        {"the wheel turned", [](Input& i) { i.AddAxis("Mouse ScrollWheel", 0.1f); }, {}},
        {"the right mouse button held", [](Input& i) { i.SetButton(1, true); },
         [](Input& i) { i.SetButton(1, false); }},
        {"a gamepad trigger held",
         [](Input& i) { i.UpdateDrivingFromKeys(0.6f, 0, 0, false, false); },
         [](Input& i) { i.UpdateDrivingFromKeys(0, 0, 0, false, false); }},
        {"a stick tilted", [](Input& i) { i.UpdateDrivingFromKeys(0, 0, -0.4f, false, false); },
         [](Input& i) { i.UpdateDrivingFromKeys(0, 0, 0, false, false); }},
        {"a gamepad button", [](Input& i) { i.NoteActivity(); }, {}},
        {"a pad control held", [](Input& i) { i.SetPad("Y", 1); },
         [](Input& i) { i.SetPad("Y", 0); }},
        {"a finger on a touch screen",
         [](Input& i) {
             i.fingers.push_back({200, 600});
         },
         [](Input& i) { i.fingers.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        touch().StartTouchAdTimer();
        game.Run(15.0);
        in.BeginFrame();
        ASSERT_NEAR(touch().timeSinceLastTouch, 15.0f, 0.03f);
        c.press(in);
        if (c.release) {
            // Held through three idle times: no request, however long.
            for (int i = 0; i < 60 * 60; ++i) frame();
            EXPECT_FALSE(requested());
            c.release(in);
        }
        frame();
        EXPECT_LT(touch().timeSinceLastTouch, 0.05f);
        // Left alone after it, the next request comes 20 s later.
        game.Run(19.9);
        EXPECT_FALSE(requested());
        game.Run(0.2);
        EXPECT_TRUE(requested());
    }

    // The auto throttle drives with nobody at the keys: that is idle.
    in.autoThrottle = true;
    in.UpdateDrivingFromKeys(0, 0, 0, false, false);
    ASSERT_EQ(in.driving.throttle, 1);
    touch().StartTouchAdTimer();
    game.Run(20.1);
    EXPECT_TRUE(requested());
}

TEST_F(AdTimersTest, PausedIdleTimeKeepsItsValueAndARestartBeginsFromZero) {
    Open();
    touch().StartTouchAdTimer();
    game.Run(15.0);
    touch().PauseTouchAdTimer();
    float kept = touch().timeSinceLastTouch;
    EXPECT_NEAR(kept, 15.0f, 0.03f);
    game.Run(30.0);
    EXPECT_EQ(touch().timeSinceLastTouch, kept);
    EXPECT_FALSE(requested());
    touch().StartTouchAdTimer();
    game.Run(15.0);
    EXPECT_FALSE(requested());
    EXPECT_NEAR(touch().timeSinceLastTouch, 15.0f, 0.03f);
}

}  // namespace
}  // namespace sc
