// The frame every loop runs, behind a full-screen ad and around the "an ad is loading" notice.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ads/AppOpenAd.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UiSystem.h"
#include "program/FrameDriver.h"
#include "tests/app/TestGame.h"
#include "tests/services/AdsTestScene.h"

namespace sc {
namespace {

// Counts the moments the runtime gives it and the clicks that reach it.
class FrameProbe : public Component {
  public:
    int updates = 0, fixedSteps = 0, lateUpdates = 0, clicks = 0, routineTurns = 0;
    void Start() override { StartCoroutine(EveryFrame()); }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedSteps; }
    void LateUpdate() override { ++lateUpdates; }
    void Click() { ++clicks; }
    Routine EveryFrame() {
        for (;;) {
            ++routineTurns;
            co_await NextFrame{};
        }
    }
    SC_REFLECT(FrameProbe) { t.SC_OP(Click); }
};

// A ball falling through the air, a probe, a button that clicks it, and the ads front end with an
// app-open ad beside it.
const char* kWorld = R"(,
  {"name": "Ball", "transform": {"position": [0, 500, 0]}, "components": [
    {"type": "Rigidbody", "fields": {"mass": 1}}, {"type": "SphereCollider"}]},
  {"name": "Probe", "components": [{"type": "FrameProbe"}]},
  {"name": "AppOpen", "components": [{"type": "AppOpenAd", "fields": {"loadSeconds": 0.1, "showSeconds": 2}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"},
     {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
   "children": [{"name": "Btn", "components": [
     {"type": "RectTransform", "fields": {"anchoredPosition": [0, 0], "sizeDelta": [200, 100]}},
     {"type": "Image"},
     {"type": "Button", "fields": {"onClick": [{"target": "Probe", "component": "FrameProbe", "op": "Click"}]}}]}]})";

class FrameDriverTest : public ::testing::Test {
  protected:
    FrameDriverTest() {
        if (!test::TestRegistry().Find("FrameProbe")) test::TestRegistry().Add<FrameProbe>();
        test::WriteAdsSettings(game.engine(), test::kQuickAds);
        game.WriteScene("A", test::AdsScene(false, "", kWorld));
        game.Load("A");
        AdsManager::instance->disableAds = false;
        Frames(0.6);  // every ad loaded; the ball on its way down
        game.engine().Find("AppOpen")->GetComponent<AppOpenAd>()->LoadAd();
        Frames(0.2);
    }
    // Frames of 1/60 s as the program's loops run them.
    void Frames(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Frame();
    }
    void Frame() {
        RunFrame(game.engine(), ui, nullptr, 1.0 / 60);
        game.engine().input.BeginFrame();
    }
    void Click(glm::vec2 at) {
        Input& in = game.engine().input;
        in.pointer = at;
        in.SetButton(0, true);
        Frame();
        in.SetButton(0, false);
        Frame();
    }
    Rigidbody& ball() { return *game.engine().Find("Ball")->GetComponent<Rigidbody>(); }
    FrameProbe& probe() { return *game.engine().Find("Probe")->GetComponent<FrameProbe>(); }
    bool notice() { return game.engine().Find("Ads/Notice")->activeSelf(); }
    static constexpr glm::vec2 kButton{640, 360};

    test::TestGame game;
    Physics physics{game.engine()};
    Audio audio{game.engine(), std::make_unique<audio::NullAudioBackend>(STUNTCITY_SOURCE_ASSETS)};
    UiSystem ui{game.engine()};
};

// What the game is, as far as an ad may change it.
struct Snapshot {
    glm::vec3 position, velocity;
    double time, fixedTime;
    int64_t frame;
    int updates, fixedSteps, lateUpdates, routineTurns;
    bool operator==(const Snapshot&) const = default;
};

TEST_F(FrameDriverTest, EveryFullScreenAdHoldsTheGameWhereItStoodUntilItsOwnClockClosesIt) {
    struct Case {
        const char* kind;
        std::function<FullScreenAd*(Engine&)> show;
        double closesAfter;  // the kind's countdown, then closeSeconds (kQuickAds)
    } cases[] = {
        {"interstitial",
         [](Engine&) {
             AdsManager::instance->ShowInterstitialAd(false);
             return AdsManager::instance->_interstitialAdObject.get();
         },
         2 + 1},
        {"rewarded",
         [](Engine&) {
             AdsManager::instance->ShowRewardedAd([] {});
             return AdsManager::instance->_rewardedAdObject.get();
         },
         4 + 1},
        {"app-open",
         [](Engine& e) {
             auto* ad = e.Find("AppOpen")->GetComponent<AppOpenAd>();
             ad->ShowAd();
             return ad;
         },
         2 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Frames(1.0);  // the previous showing's reload
        Engine& e = game.engine();
        auto now = [&] {
            return Snapshot{ball().gameObject().transform().position(),
                            ball().velocity(),
                            e.time.time,
                            e.time.fixedTime,
                            e.time.frameCount,
                            probe().updates,
                            probe().fixedSteps,
                            probe().lateUpdates,
                            probe().routineTurns};
        };
        ASSERT_LT(ball().velocity().y, -1.0f);  // falling
        FullScreenAd* ad = c.show(e);
        ASSERT_TRUE(ad->showing());
        const Snapshot opened = now();
        const double realAtOpen = e.time.unscaledTime;
        Frame();
        EXPECT_TRUE(Audio::Paused(e));  // the game's sounds held...
        EXPECT_FALSE(e.audioPaused);    // ...without the game's own pause
        Click(kButton);                 // under the ad: nothing gets it
        EXPECT_EQ(probe().clicks, 0);
        while (ad->showing() && e.time.unscaledTime - realAtOpen < 30) {
            EXPECT_EQ(now(), opened);
            Frame();
        }
        EXPECT_FALSE(ad->showing());
        EXPECT_NEAR(e.time.unscaledTime - realAtOpen, c.closesAfter, 0.05);
        EXPECT_EQ(now(), opened);  // the frame it closed in ran no game either
        Frame();
        EXPECT_FALSE(Audio::Paused(e));
        EXPECT_GT(e.time.frameCount, opened.frame);
        // One game frame on from where it stood: one step of the fall, not the ad's length of it.
        EXPECT_NEAR(e.time.time - opened.time, 1.0 / 60, 1e-9);
        EXPECT_LT(glm::length(ball().gameObject().transform().position() - opened.position),
                  glm::length(opened.velocity) * 0.05f);
    }
}

TEST_F(FrameDriverTest, TheAdNoticeLetsTheGameRunAndTakesNoInput) {
    Engine& e = game.engine();
    AdsManager::instance->ShowInterstitialAd(true);
    ASSERT_TRUE(notice());
    const double timeAtNotice = e.time.time;
    const float heightAtNotice = ball().gameObject().transform().position().y;
    Click(kButton);
    EXPECT_EQ(probe().clicks, 1);  // the notice let the click through
    Frames(1.5);
    EXPECT_TRUE(notice());
    EXPECT_NEAR(e.time.time - timeAtNotice, 1.5 + 2.0 / 60, 1e-6);
    EXPECT_LT(ball().gameObject().transform().position().y, heightAtNotice - 5);
    EXPECT_FALSE(Audio::Paused(e));

    // A press begun under the notice and let go once the ad is up clicks nothing.
    e.input.pointer = kButton;
    e.input.SetButton(0, true);
    Frames(0.6);
    FullScreenAd& ad = *AdsManager::instance->_interstitialAdObject;
    ASSERT_TRUE(ad.showing());
    e.input.SetButton(0, false);
    Frame();
    EXPECT_EQ(probe().clicks, 1);

    // The notice's last second ran out behind the ad: it is gone the frame the game comes back.
    while (ad.showing()) Frame();
    Frame();
    EXPECT_FALSE(notice());
    Click(kButton);
    EXPECT_EQ(probe().clicks, 2);
}

}  // namespace
}  // namespace sc
