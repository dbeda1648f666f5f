#include <gtest/gtest.h>

#include "app/Splash.h"
#include "platform/device/Device.h"
#include "platform/ui/Ui.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

// A splash with its bar and version label; `withAd` adds the app-open ad object.
std::string SplashScene(bool withAd, float adLoadSeconds = 0.5f) {
    std::string ad = withAd ? R"(, "_appOpenAdObject": "Ad")" : "";
    return R"({"objects": [
      {"name": "Ad", "components": [{"type": "AppOpenAd", "fields": {"loadSeconds": )" +
           std::to_string(adLoadSeconds) + R"(}}]},
      {"name": "Bar", "active": false, "components": [{"type": "Slider"}]},
      {"name": "Version", "components": [{"type": "Text"}]},
      {"name": "Splash", "components": [{"type": "Splash", "fields": {
         "LoadingSceneName": "Next", "sliderBar": "Bar", "buildVersionText": "Version")" +
           ad + R"(}}]}
    ]})";
}

class SplashTest : public ::testing::Test {
  protected:
    SplashTest() : game(1.0) { game.WriteScene("Next", R"({"objects": [{"name": "Arrived"}]})"); }
    Splash& splash() { return *game.engine().Find("Splash")->GetComponent<Splash>(); }
    Slider& bar() { return *game.engine().Find("Bar")->GetComponent<Slider>(); }
    std::string scene() { return game.engine().activeScene()->name; }
    test::TestGame game;
};

TEST_F(SplashTest, ShowsVersionAndKeepsTheScreenAwake) {
    game.WriteScene("S", SplashScene(true));
    game.Load("S");
    EXPECT_EQ(game.engine().Find("Version")->GetComponent<Text>()->text,
              "Version: v" + Device::Version());
    EXPECT_TRUE(game.engine().screenNeverSleeps);
}

TEST_F(SplashTest, LoadStartsNoSoonerThanTheWaitHoweverFastTheAdLoads) {
    game.WriteScene("S", SplashScene(true, 0.01f));
    game.Load("S");
    splash().LoadMainScene();
    game.Run(4.98);
    EXPECT_FALSE(splash().loading);
    EXPECT_FALSE(game.engine().Find("Bar")->activeSelf());
    game.Run(0.05);
    EXPECT_TRUE(splash().loading);
    game.Run(1.0 / 60);
    EXPECT_TRUE(splash().loadScene);
    EXPECT_TRUE(game.engine().Find("Bar")->activeSelf());
    // The ad was ready, so it went on screen as the load began.
    EXPECT_EQ(game.engine().Find("Ad")->GetComponent<AppOpenAd>()->shownCount(), 1);
}

TEST_F(SplashTest, BarShowsWholeStepsOnly) {
    game.WriteScene("S", SplashScene(true));
    game.Load("S");
    splash().LoadMainScene();
    game.Run(5.0);
    while (!splash().loadScene) game.engine().Tick(1.0 / 60);
    // A 1 s load: progress is about 0.45 half-way, and the bar still shows 0.
    game.Run(0.5);
    ASSERT_EQ(scene(), "S");
    EXPECT_EQ(bar().value, 0.0f);
    // Progress reaches 0.9 and holds for a frame before the new scene comes in: the bar is full.
    for (int i = 0; i < 120 && scene() == "S" && bar().value == 0.0f; ++i)
        game.engine().Tick(1.0 / 60);
    ASSERT_EQ(scene(), "S");
    EXPECT_EQ(bar().value, 1.0f);
    game.Run(0.1);
    EXPECT_EQ(scene(), "Next");
}

TEST_F(SplashTest, MissingAdLogsOnceAndStillLoads) {
    game.WriteScene("S", SplashScene(false));
    game.Load("S");
    Log::SetEcho(false);
    splash().LoadMainScene();
    game.Run(7.0);
    Log::SetEcho(true);
    EXPECT_EQ(scene(), "Next");
    int errors = 0;
    for (auto& l : Log::Lines())
        if (l.find("Tarnwick Ads: _appOpenAdObject missing in Splash script inspector") !=
            std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 1);
}

TEST_F(SplashTest, CalledTwiceLoadsOnceAndAnUnreadyAdIsNotWaitedFor) {
    game.WriteScene("S", SplashScene(true, 60.0f));
    game.Load("S");
    AppOpenAd& ad = *game.engine().Find("Ad")->GetComponent<AppOpenAd>();
    splash().LoadMainScene();
    game.Run(1.0);
    splash().LoadMainScene();
    game.Run(4.1);
    EXPECT_TRUE(splash().loadScene);
    EXPECT_FALSE(ad.IsAdLoaded());
    EXPECT_EQ(ad.shownCount(), 0);
    // The second routine ends its wait while the load runs; it must not start another.
    game.Run(3.0);
    EXPECT_EQ(scene(), "Next");
    ASSERT_EQ(game.engine().activeScene()->roots().size(), 1u);
    EXPECT_EQ(game.engine().activeScene()->roots()[0]->name, "Arrived");
}

// The wallet gives a new install its starting balances; that run's app-open ad greets a new
// player, every later one a returning player.
TEST_F(SplashTest, TheAppOpenAdGreetsANewInstallAsNew) {
    struct Case {
        bool cashStored;
        bool newPlayer;
        const char* greeting;
    } cases[] = {{false, true, "Welcome to Stunt City"}, {true, false, "Welcome back"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.greeting);
        game.store().Erase("CashValue");
        if (c.cashStored) game.store().WriteInt("CashValue", 0);
        std::string scene = SplashScene(true, 0.01f);
        scene.insert(scene.rfind(']'),
                     R"(, {"name": "Wallet", "components": [{"type": "GameCenter"}]})");
        game.WriteScene("S", scene);
        game.Load("S");
        splash().LoadMainScene();
        game.Run(5.1);
        AppOpenAd& ad = *game.engine().Find("Ad")->GetComponent<AppOpenAd>();
        ASSERT_TRUE(ad.showing());
        EXPECT_EQ(ad.newPlayer, c.newPlayer);
        EXPECT_EQ(ad.Subtitle(), c.greeting);
        game.Run(7.0);
    }
}

}  // namespace
}  // namespace sc
