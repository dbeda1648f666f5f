#include <gtest/gtest.h>

#include "platform/ads/AdsSettings.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "tests/app/TestGame.h"
#include "tests/services/AdsTestScene.h"

namespace sc {
namespace {

const char* kTwoAds = R"({"objects": [
  {"name": "I", "components": [{"type": "InterstitialAd"}]},
  {"name": "R", "components": [{"type": "RewardedAd"}]}]})";

class AdsProviderTest : public ::testing::Test {
  protected:
    void Open(const std::string& settings) {
        test::WriteAdsSettings(game.engine(), settings);
        game.WriteScene("A", kTwoAds);
        game.Load("A");
    }
    InterstitialAd& inter() { return *game.engine().Find("I")->GetComponent<InterstitialAd>(); }
    RewardedAd& reward() { return *game.engine().Find("R")->GetComponent<RewardedAd>(); }
    test::TestGame game;
};

TEST_F(AdsProviderTest, LoadsTakeTheirTimeInRealTimeAndReloadAfterAShowing) {
    Open(
        R"({"frequencyCapSeconds": 0, "closeSeconds": 1, "interstitial": {"loadSeconds": 2, "showSeconds": 3}})");
    game.engine().time.timeScale = 0;
    EXPECT_FALSE(inter().IsReady());
    inter().Present();  // nothing loaded: refused
    EXPECT_EQ(inter().shownCount(), 0);
    game.Run(1.9);
    EXPECT_FALSE(inter().IsReady());
    game.Run(0.2);
    ASSERT_TRUE(inter().IsReady());
    inter().Present();
    EXPECT_TRUE(inter().showing());
    EXPECT_FALSE(inter().IsReady());
    // Countdown, then the close control, then it closes by itself and loads the next one.
    game.Run(3.1);
    EXPECT_TRUE(inter().countdownDone());
    game.Run(1.0);
    EXPECT_FALSE(inter().showing());
    EXPECT_TRUE(inter().loading());
}

// The cap spaces out the ads the player did not ask for. A rewarded ad is the player's choice and
// loads on its own schedule, so an interstitial never greys out "+500 AD"; it still starts the
// interstitial's wait when it closes.
TEST_F(AdsProviderTest, FrequencyCapHoldsInterstitialsAndLeavesRewardedAdsReady) {
    Open(R"({"frequencyCapSeconds": 60, "closeSeconds": 0,
             "interstitial": {"loadSeconds": 0.1, "showSeconds": 1}, "rewarded": {"loadSeconds": 0.1, "showSeconds": 1}})");
    game.Run(0.2);
    inter().Present();
    game.Run(1.1);  // counted down and closed, at about 1.22 s
    ASSERT_FALSE(inter().showing());
    game.Run(0.2);  // the next interstitial has loaded
    EXPECT_FALSE(inter().IsReady());
    inter().Present();  // refused silently, like a present without an ad
    EXPECT_EQ(inter().shownCount(), 1);
    EXPECT_TRUE(reward().IsReady());
    reward().Present();  // at 1.5 s
    EXPECT_EQ(reward().shownCount(), 1);
    EXPECT_FALSE(inter().IsReady());  // while one full-screen ad is up no other is ready
    game.Run(1.1);                    // closed at about 2.52 s
    ASSERT_FALSE(reward().showing());
    game.Run(0.2);
    EXPECT_TRUE(reward().IsReady());
    // The interstitial's cap counts from the last close, the rewarded one's.
    game.Run(59.5);
    EXPECT_FALSE(inter().IsReady());
    game.Run(0.5);
    EXPECT_TRUE(inter().IsReady());

    auto& settings = AdsProvider::Of(game.engine())->settings();
    settings.frequencyCapSeconds = 0;
    inter().Present();
    inter().Close();
    game.Run(0.2);
    EXPECT_TRUE(inter().IsReady());
}

TEST_F(AdsProviderTest, FillRateRollsAreSeededAndRetryAfterAnEmptyLoad) {
    auto run = [](uint32_t seed) {
        test::TestGame g;
        g.engine().random().seed(seed);
        test::WriteAdsSettings(
            g.engine(),
            R"({"retrySeconds": 1, "interstitial": {"loadSeconds": 1, "fillRate": 0.5}})");
        g.WriteScene("A",
                     R"({"objects": [{"name": "I", "components": [{"type": "InterstitialAd"}]}]})");
        g.Load("A");
        auto& ad = *g.engine().Find("I")->GetComponent<InterstitialAd>();
        std::string fills;
        // Each empty load retries a second later: one roll every two seconds.
        for (int i = 0; i < 12; ++i) {
            g.Run(1.0);
            if (ad.IsReady()) {
                fills += '1';
                ad.ForceReady(false);
                ad.ClearForced();
                ad.Present();
                ad.Close();
            } else {
                fills += '0';
            }
        }
        return fills;
    };
    std::string a = run(11), b = run(11);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find('1'), std::string::npos) << a;
    EXPECT_NE(a.find("00"), std::string::npos) << a;  // an empty load waits out its retry
}

TEST_F(AdsProviderTest, RewardFiresOnlyForAShowingThatRanToItsEndAndClicksStopAtTheAd) {
    Open(R"({"frequencyCapSeconds": 0, "rewarded": {"loadSeconds": 0.1, "showSeconds": 5}})");
    int paid = 0;
    reward().onUserEarnedReward.AddListener([&] { ++paid; });
    game.Run(0.2);
    reward().Present();
    render::Rect window{0, 0, 1280, 720};
    EXPECT_TRUE(reward().HandleClick(640, 360, window));  // the ad takes the click
    EXPECT_TRUE(reward().showing());
    EXPECT_TRUE(reward().HandleClick(1280 - 24 - 28, 24 + 28, window));  // its close control
    EXPECT_FALSE(reward().showing());
    EXPECT_EQ(paid, 0);

    game.Run(0.2);
    reward().Present();
    game.Run(5.1);
    EXPECT_EQ(paid, 1);
    game.Run(5.0);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(reward().HandleClick(640, 360, window));  // gone: clicks go through
}

TEST(AdsSettingsTest, MistakesNameTheFileAndThePlace) {
    test::TestGame game;
    auto file = game.engine().assets() / "ads.json";
    struct Case {
        const char* text;
        const char* message;
    };
    // A bad value is quoted in the message; one this deep must not take the stack with it.
    const std::string deep =
        R"({"retrySeconds": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (Case c :
         {Case{R"({"interstitial": {"fillRate": 1.5}})",
               "at /interstitial/fillRate: expected a number from 0 to 1"},
          Case{R"({"rewarded": {"loadSecs": 2}})",
               "at /rewarded/loadSecs: unknown key \"loadSecs\""},
          Case{R"({"frequencyCapSeconds": "often"})", "at /frequencyCapSeconds: expected a number"},
          Case{R"({"houseMessages": []})", "at /houseMessages: expected a non-empty list"},
          Case{R"({"cap": 1,})", "invalid JSON"},
          Case{deep.c_str(), "nested deeper than 512 levels"}}) {
        test::WriteAdsSettings(game.engine(), c.text);
        AdsSettings s;
        s.frequencyCapSeconds = 12;
        std::string error;
        EXPECT_FALSE(LoadAdsSettings(file, s, error)) << c.text;
        EXPECT_NE(error.find(file.string() + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(s.frequencyCapSeconds, 12);  // left as it was
    }
    test::WriteAdsSettings(game.engine(),
                           R"({"frequencyCapSeconds": 0, "appOpen": {"showSeconds": 2}})");
    AdsSettings s;
    std::string error;
    ASSERT_TRUE(LoadAdsSettings(file, s, error)) << error;
    EXPECT_EQ(s.frequencyCapSeconds, 0);
    EXPECT_EQ(s.appOpen.showSeconds, 2);
    EXPECT_EQ(s.appOpen.loadSeconds, AdsSettings{}.appOpen.loadSeconds);

    // The game's own file is valid.
    ASSERT_TRUE(
        LoadAdsSettings(std::filesystem::path(STUNTCITY_SOURCE_ASSETS) / "ads.json", s, error))
        << error;
}

}  // namespace
}  // namespace sc
