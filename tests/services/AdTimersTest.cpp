#include <gtest/gtest.h>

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
    const double step = 0.1;  // a frame step whose tenths add up exactly
    game.Run(54.0, step);
    EXPECT_FALSE(requested());
    game.Run(step, step);
    EXPECT_TRUE(requested());
    // The interval starts over from the configured counts.
    EXPECT_EQ(timer()._minCount, 1);
    EXPECT_EQ(timer()._secCount, 0);
    game.Run(54.0, step);
    EXPECT_FALSE(requested());
    game.Run(step, step);
    EXPECT_TRUE(requested());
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
    game.Run(5.0);
    EXPECT_NEAR(touch().timeSinceLastTouch, 5.0f, 0.03f);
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
