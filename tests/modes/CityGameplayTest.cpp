#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "modes/GameplayManager.h"
#include "platform/ads/BannerAd.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"
#include "services/GameplayAdTimer.h"
#include "services/TouchAdTimer.h"
#include "tests/TestRegistry.h"
#include "tests/app/RealGame.h"
#include "tests/modes/CityTestScene.h"

namespace sc {
namespace {

using test::CityTest;

TEST_F(CityTest, TheStoredCarIsDrivenAndAnIndexWithNoCarFallsBackToTheFirst) {
    struct Case {
        const char* stored;  // nullptr: nothing saved
        int driven;
        bool logged;
    } cases[] = {{nullptr, 0, false}, {"1", 1, false}, {"0", 0, false},
                 {"2", 0, true},      {"-1", 0, true}, {"2147483647", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing saved");
        if (c.stored)
            game.store().WriteInt("SelectedCar", std::stoi(c.stored));
        else
            game.store().Erase("SelectedCar");
        Log::Clear();
        Open();
        const std::string name = "Car" + std::to_string(c.driven);
        ASSERT_TRUE(hub().PlayerCar);
        EXPECT_EQ(hub().PlayerCar->name, name);
        EXPECT_TRUE(Find("Cars/Car0").activeSelf() == (c.driven == 0));
        EXPECT_TRUE(Find("Cars/Car1").activeSelf() == (c.driven == 1));
        EXPECT_EQ(Find("Main Camera").GetComponent<FollowCamera>()->target.get(),
                  hub().PlayerCar.get());
        EXPECT_EQ(Log::Contains("driving car 0"), c.logged);
    }
}

TEST_F(CityTest, SpeedIsTheDashboardsWholeKilometresPerHourNeverRoundedUp) {
    Open();
    Dashboard& dash = *hub().dashboardInputs;
    struct Case {
        float kmh;
        int shown;
    } cases[] = {{99.99f, 99}, {61.9f, 61}, {80.0f, 80}, {79.9f, 79}, {0.4f, 0}, {0, 0}};
    for (const Case& c : cases) {
        dash.KMH = c.kmh;
        EXPECT_EQ(hub().CalculateSpeed(), c.shown) << c.kmh;
    }
}

TEST_F(CityTest, PauseAndResumeRepeatTheirSettingsAndEveryResumeAsksForOneInterstitial) {
    Open();
    GameObject& panel = Find("Hud/Pause");
    GameObject& banner = Find("Ads/Banner");
    GameObject& custom = Find("Ads/Custom");
    game.Run(0.1);

    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE("pause " + std::to_string(press + 1));
        hub().PauseBtn();
        EXPECT_TRUE(panel.activeSelf());
        EXPECT_TRUE(Audio::Paused(game.engine()));
        EXPECT_EQ(game.engine().time.timeScale, 0);
        EXPECT_FALSE(banner.activeSelf());
        EXPECT_TRUE(custom.activeSelf());
        EXPECT_EQ(custom.GetComponent<BannerAd>()->position, 1);
    }
    const double clock = game.engine().time.time;
    game.Run(1.0);
    EXPECT_EQ(game.engine().time.time, clock);  // the game clock stands still
    EXPECT_EQ(interstitial().shownCount(), 0);  // pausing asks for nothing

    // A resume with no pause before it does the same as one after a pause.
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE("resume " + std::to_string(press + 1));
        hub().ResumeBtn();
        EXPECT_FALSE(panel.activeSelf());
        EXPECT_FALSE(Audio::Paused(game.engine()));
        EXPECT_EQ(game.engine().time.timeScale, 1);
        EXPECT_TRUE(banner.activeSelf());
        EXPECT_EQ(banner.GetComponent<BannerAd>()->position, 0);  // top centre
        EXPECT_FALSE(custom.activeSelf());
        EXPECT_EQ(interstitial().shownCount(), press + 1);
        interstitial().Close();
    }
}

TEST_F(CityTest, WithoutTheAdsFrontEndPauseAndResumeStillWork) {
    Open();
    Find("Ads").SetActive(false);
    AdsManager::instance.Reset();
    hub().PauseBtn();
    EXPECT_EQ(game.engine().time.timeScale, 0);
    hub().ResumeBtn();
    EXPECT_EQ(game.engine().time.timeScale, 1);
    EXPECT_FALSE(Audio::Paused(game.engine()));
}

// The real city scene, entered as a --scene run enters it (the long-lived objects first).
class CitySceneTest : public ::testing::Test, protected test::RealGame {
  protected:
    CitySceneTest() : RealGame(5) { test::EnterScene(engine, "CityGameplay"); }
    // The loading notice goes up for each interstitial the timer asks for; taking it down again
    // (and its pending showing) leaves the next request to be seen the same way.
    bool Requested() {
        GameObject* notice = AdsManager::instance->adLoadingBG.get();
        const bool up = notice && notice->activeSelf();
        if (up) {
            AdsManager::instance->StopAllCoroutines();
            notice->SetActive(false);
        }
        return up;
    }
};

TEST_F(CitySceneTest, TheCitysAdTimerAsksOnTheFrameItsMinutesAndSecondsRunOutAtSixtyFps) {
    auto* timer = GameplayManager::instance->gameObject().GetComponent<GameplayAdTimer>();
    ASSERT_NE(timer, nullptr);
    ASSERT_GT(timer->minuteCount, 0);
    AdsManager::instance->disableAds = false;
    AdsManager::instance->_interstitialAdObject->ForceReady(true);
    TouchAdTimer::instance->PauseTouchAdTimer();  // the idle timer asks on its own
    // milliCount tenths, then the rest of the seconds at 0.9 s each, every step on the first
    // frame that reaches it: 54 frames a stretch at 60 fps.
    const int stretches = timer->secondCount + 60 * timer->minuteCount - 1;
    const int frames =
        static_cast<int>(std::ceil(timer->milliCount / 10 * 60 - 1e-6)) + 54 * stretches;
    timer->ShowAd();
    ASSERT_TRUE(Requested());
    for (int interval = 0; interval < 2; ++interval) {
        SCOPED_TRACE(interval);
        for (int i = 0; i < frames - 1; ++i) engine.Tick(1.0 / 60);
        EXPECT_FALSE(Requested());
        engine.Tick(1.0 / 60);
        EXPECT_TRUE(Requested());
    }
}

// The same with physics, the car placed on the boulevard south of the downtown plaza.
class CityPlazaTest : public CitySceneTest {
  protected:
    Physics physics{engine};
};

TEST_F(CityPlazaTest, DrivingIntoAReservedBlockStartsItsMissionAndAGlassObjectDrivenIntoPays) {
    // The plaza's kiosk due north of the boulevard (150 cash); the yard's crate due south of its
    // road (2 diamonds).
    struct Case {
        const char *mission, *glass, *key;
        glm::vec3 start;
        float yaw;
        int gain;
    } cases[] = {
        {"Missions/Plaza/Mission", "Kiosk7", "CashValue", {300, 0.6f, 200}, 0, 150},
        {"Missions/Harbour/Mission", "Crate3", "DiamondValue", {294, 0.6f, -200}, 180, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        store->WriteInt(c.key, 1000);
        GameObject& car = *GameplayManager::instance->PlayerCar;
        car.transform().SetPosition(c.start);
        car.transform().SetRotation(Transform::Euler({0, c.yaw, 0}));
        car.GetComponent<CarController>()->ResetMotion();
        GameObject* mission = engine.Find(c.mission);
        ASSERT_NE(mission, nullptr);
        for (int i = 0; i < 30; ++i) engine.Tick(1.0 / 60);
        EXPECT_FALSE(mission->activeSelf());  // put away until the car comes in
        GameObject& model = *mission->Find(std::string(c.glass) + "/Model");
        engine.input.driving.throttle = 0.6f;
        bool entered = false;
        for (int i = 0; i < 60 * 12 && model.activeSelf(); ++i) {
            engine.Tick(1.0 / 60);
            entered = entered || mission->activeSelf();
        }
        engine.input.driving = {};
        EXPECT_TRUE(entered);
        EXPECT_TRUE(mission->activeSelf());
        EXPECT_FALSE(model.activeSelf());
        EXPECT_EQ(store->ReadInt(c.key), 1000 + c.gain);
    }
}

// Per-frame code asks the engine's indexes: a frame that walked the city once would cost thousands
// of visits. The HUD's canvases are walked to draw them and to find what the pointer is on.
TEST_F(CityPlazaTest, AFrameVisitsAFewHundredObjectsAtMost) {
    struct NullPainter : render::UiPainter {
        void FillRect(const render::Rect&, glm::vec4, float) override {}
        void FrameRect(const render::Rect&, glm::vec4, float, float) override {}
        void Image(const render::Rect&, const std::string&, glm::vec4, glm::vec2,
                   glm::vec2) override {}
        void Text(const render::Rect&, const std::string&, float, glm::vec4, render::TextAlign,
                  render::TextVAlign) override {}
        glm::vec2 MeasureText(const std::string&, float) override { return {10, 10}; }
        void PushClip(const render::Rect&) override {}
        void PopClip() override {}
    } painter;
    UiSystem ui(engine);
    render::FrameData frame;
    size_t objects = 0;
    for (Scene* s : engine.loadedScenes()) s->ForEach([&objects](GameObject&) { ++objects; });
    ASSERT_GT(objects, 3000u);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            engine.input.pointer = {static_cast<float>(300 + i % 50), 400};  // the pointer moves
            ui.HandlePointer();
            engine.Tick(1.0 / 60);
            CollectFrame(engine, frame);
            ui.Draw(painter);
        }
    };
    engine.input.driving.throttle = 1;
    frames(60);
    const uint64_t before = engine.objectVisits;
    constexpr int kFrames = 120;
    frames(kFrames);
    EXPECT_LE((engine.objectVisits - before) / kFrames, 300u);
    EXPECT_GT(frame.items.size(), 100u);  // the city was drawn
}

}  // namespace
}  // namespace sc
