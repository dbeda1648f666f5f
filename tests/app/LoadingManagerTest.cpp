/*
 * Follows a scene change through LoadingManager: entering a scene resets the state shared between
 * scenes, and LoadScene shows the panel, waits three seconds, then tracks a background load on the
 * bar. The fixture first loads a Boot scene and keeps its ad and touch objects alive, since the
 * manager acts on those singletons in whichever scene comes next. Both loading scenes use the same
 * object names, so lookups by path work before and after the switch. A separate test steps
 * DotsCounter through its cycle.
 */
#include <gtest/gtest.h>

#include "app/DotsCounter.h"
#include "app/LoadingManager.h"
#include "platform/audio/Audio.h"
#include "tests/app/TestGame.h"
#include "tests/services/AdsTestScene.h"

namespace sc {
namespace {

// A scene with a loading screen: panel, bar, picture, an ad note and an object outside the panel.
std::string LoadingScene(const std::string& sprites) {
    // `sprites` is pasted in as it stands, so it must be the text of a JSON array. HiddenNote
    // starts inactive so that a test can tell notes left as they were from notes switched on.
    return R"({"objects": [
      {"name": "Loading", "components": [{"type": "LoadingManager", "fields": {
         "LoadingPanel": "./Panel", "sliderBar": "./Panel/Bar", "loadingImage": "./Panel/Picture",
         "loadingSprites": )" +
           sprites + R"(, "adObjects": ["./Panel/AdNote", "./Panel/HiddenNote"]}}],
       "children": [
        {"name": "Panel", "active": false, "children": [
          {"name": "Bar", "components": [{"type": "Slider"}]},
          {"name": "Picture", "components": [{"type": "Image", "fields": {"sprite": "textures/start.png"}}]},
          {"name": "AdNote"},
          {"name": "HiddenNote", "active": false}]}]}
    ]})";
}

class LoadingManagerTest : public ::testing::Test {
  protected:
    // Background loads take 1 s here, so half a second into one is half-way.
    LoadingManagerTest() : game(1.0) {
        test::WriteAdsSettings(game.engine(), test::kQuickAds);
        // The long-lived front end and touch timer, as the start-up chain leaves them.
        game.WriteScene("Boot", test::AdsScene(true));
        game.Load("Boot");
        // Has to happen while Boot is still the active scene; loading L or Next would otherwise
        // take these objects away with it.
        game.engine().DontDestroyOnLoad(*game.engine().Find("Ads"));
        game.engine().DontDestroyOnLoad(*game.engine().Find("Touch"));
        game.WriteScene("L",
                        LoadingScene(R"(["textures/a.png", "textures/b.png", "textures/c.png"])"));
        game.WriteScene("Next", LoadingScene("[]"));
    }
    // The body runs before the members are destroyed, so the engine is still there to be unpaused
    // even when a test stops early.
    ~LoadingManagerTest() override { Audio::SetPaused(game.engine(), false); }
    // Looked up on each call, because after a switch `instance` is the new scene's manager.
    LoadingManager& loading() { return *LoadingManager::instance; }
    GameObject& find(const char* path) { return *game.engine().Find(path); }
    float bar() { return find("Loading/Panel/Bar").GetComponent<Slider>()->value; }
    std::string scene() { return game.engine().activeScene()->name; }
    BannerAd& banner(const char* name) {
        return *find((std::string("Ads/") + name).c_str()).GetComponent<BannerAd>();
    }
    test::TestGame game;
};

TEST_F(LoadingManagerTest, EnteringASceneRestoresClockAudioTouchTimerAndHidesEveryBanner) {
    // Each value is first set to the opposite of what the checks below expect, so none of them can
    // pass by default.
    game.engine().time.timeScale = 0;
    Audio::SetPaused(game.engine(), true);
    TouchAdTimer::instance->timeSinceLastTouch = 7;
    TouchAdTimer::instance->_timer = false;
    ASSERT_TRUE(banner("Banner").visible());

    // Checked right after the scene is built, before any of its components has started.
    game.engine().LoadScene("L");
    // A single frame builds the scene without starting its components; TestGame::Load would run a
    // second one and start them.
    game.engine().Tick(0);
    ASSERT_EQ(scene(), "L");
    EXPECT_FALSE(find("Loading").GetComponent<LoadingManager>()->started());
    EXPECT_EQ(LoadingManager::instance.get(), find("Loading").GetComponent<LoadingManager>());
    EXPECT_EQ(game.engine().time.timeScale, 1.0f);
    EXPECT_FALSE(Audio::Paused(game.engine()));
    EXPECT_EQ(TouchAdTimer::instance->timeSinceLastTouch, 0);
    EXPECT_TRUE(TouchAdTimer::instance->_timer);
    for (const char* b : {"Banner", "Custom", "Adaptive"}) EXPECT_FALSE(banner(b).visible()) << b;
}

TEST_F(LoadingManagerTest, LoadFromAPausedGameWaitsThreeSecondsThenFillsTheBarWithTheProgress) {
    game.Load("L");
    AdsManager::instance->disableAds = false;
    AdsManager::instance->ShowAdaptiveBannerAd(AdaptiveBannerPosition::Bottom);
    AdsManager::instance->ShowBannerAd(BannerPosition::TopRight);
    // The three-second wait could not pass with the clock stopped, so LoadScene has to set it
    // running again.
    game.engine().time.timeScale = 0;
    loading().LoadScene("Next");
    EXPECT_EQ(game.engine().time.timeScale, 1.0f);
    EXPECT_TRUE(find("Loading/Panel").activeSelf());
    EXPECT_FALSE(banner("Adaptive").visible());
    EXPECT_TRUE(banner("Banner").visible());
    EXPECT_FALSE(TouchAdTimer::instance->_timer);
    // Ads are on: the ad notes keep their scene-data state.
    EXPECT_TRUE(find("Loading/Panel/AdNote").activeSelf());
    EXPECT_FALSE(find("Loading/Panel/HiddenNote").activeSelf());

    // 2.95 s is 177 frames, three short of the end of the wait.
    game.Run(2.95);
    EXPECT_EQ(bar(), 0.0f);
    // A 1 s load started at 3 s: half-way its progress is 0.45 and the bar shows 0.5.
    game.Run(0.05 + 0.5);
    ASSERT_EQ(scene(), "L");
    // The bar moves by 1/60, about 0.017, a frame during a 1 s load, so the tolerance allows for
    // one frame either way.
    EXPECT_NEAR(bar(), 0.5f, 0.02f);
    // Progress reaches 0.9 and holds there for a frame before activation: the bar is full.
    for (int i = 0; i < 60 && scene() == "L" && bar() < 1.0f; ++i) game.engine().Tick(1.0 / 60);
    // The bar is found by a path that Next has too, so this makes sure the full bar belongs to the
    // old scene.
    ASSERT_EQ(scene(), "L");
    EXPECT_EQ(bar(), 1.0f);
    game.Run(0.1);
    EXPECT_EQ(scene(), "Next");
}

TEST_F(LoadingManagerTest, BarMapsProgressOntoTheFullRange) {
    struct Case {
        float progress, bar;
    };
    // 0.45 / 0.9 gives 0.5. The first and last cases lie outside 0 to 0.9 and must be clamped: 1 /
    // 0.9 would be about 1.11.
    for (Case c : {Case{-0.2f, 0}, Case{0, 0}, Case{0.45f, 0.5f}, Case{0.9f, 1}, Case{1, 1}})
        EXPECT_FLOAT_EQ(LoadingManager::BarValue(c.progress), c.bar) << c.progress;
}

TEST_F(LoadingManagerTest, DisabledAdsHideTheAdNotesAndThePictureComesFromTheList) {
    game.Load("L");
    ASSERT_TRUE(AdsManager::instance->disableAds);
    loading().LoadScene("Next");
    EXPECT_FALSE(find("Loading/Panel/AdNote").activeSelf());
    std::string picture = find("Loading/Panel/Picture").GetComponent<Image>()->sprite.path;
    // Whichever picture is drawn passes, so the test does not hang on the engine's random
    // sequence.
    EXPECT_TRUE(picture == "textures/a.png" || picture == "textures/b.png" ||
                picture == "textures/c.png")
        << picture;
    // Three seconds of waiting and one of loading, with 0.2 s to spare.
    game.Run(4.2);
    ASSERT_EQ(scene(), "Next");

    // An empty list leaves the picture as it was.
    loading().LoadScene("L");
    // The manager is now the one in Next, which was built with an empty list, so the sprite from
    // the scene data stays.
    EXPECT_EQ(find("Loading/Panel/Picture").GetComponent<Image>()->sprite.path,
              "textures/start.png");
}

TEST(DotsCounterTest, ThreeDotsGrowEveryHalfSecondAndStartOver) {
    test::TestGame game;
    // The object None has no Dots list and runs through the same frames, so an empty list is
    // exercised as well.
    game.WriteScene("D", R"({"objects": [
      {"name": "Dots", "components": [{"type": "DotsCounter", "fields": {"Dots": ["./A", "./B", "./C"]}}],
       "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]},
      {"name": "None", "components": [{"type": "DotsCounter"}]}]})");
    game.Load("D");
    auto shown = [&] {
        int n = 0;
        for (auto& d : game.engine().Find("Dots")->children()) n += d->activeSelf() ? 1 : 0;
        return n;
    };
    const double step = 1.0 / 60;
    std::vector<int> seen;
    // The count changes on the half seconds; reading a quarter second away from them keeps frame
    // rounding from deciding the result.
    for (double t : {0.25, 0.5, 0.5, 0.5, 0.5}) {
        game.Run(t, step);
        seen.push_back(shown());
    }
    // At 0.25 s, 0.75 s, 1.25 s, 1.75 s, 2.25 s.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1, 2}));
    // At a count of two, the first dot is on and the last off: they fill in list order.
    EXPECT_TRUE(game.engine().Find("Dots/A")->activeSelf());
    EXPECT_FALSE(game.engine().Find("Dots/C")->activeSelf());

    // The clock stopped, the dots stand still.
    game.engine().time.timeScale = 0;
    game.Run(2.0);
    // Two running seconds would bring four changes, 3, 1, 2, 3, so a count still at 2 means none
    // took place.
    EXPECT_EQ(shown(), 2);
}

}  // namespace
}  // namespace sc
