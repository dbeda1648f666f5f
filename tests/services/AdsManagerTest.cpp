/*
 * Checks which AdsManager calls reach the banners and the full-screen ads, and when they do. Open
 * writes short provider timings, loads the test scene and runs it until both full-screen ads have
 * filled, while the accessors look the components up through AdsManager::instance or the scene
 * tree. Waits are chosen to land just before or just after a mark in those settings, so changing a
 * timing there means changing the waits here. Once a full-screen ad closes, the scene has to run
 * past the load time again before the next one can be shown.
 */
#include <gtest/gtest.h>

#include "services/AdsManager.h"
#include "tests/app/TestGame.h"
#include "tests/services/AdsTestScene.h"

namespace sc {
namespace {

class AdsManagerTest : public ::testing::Test {
  protected:
    void Open(bool bannersShown = false, const std::string& rewardBinding = "") {
        test::WriteAdsSettings(game.engine(), test::kQuickAds);
        game.WriteScene("A", test::AdsScene(bannersShown, rewardBinding));
        game.Load("A");
        // The quick settings load in 0.5 s with a fill rate of 1, so 0.6 s leaves a small margin.
        game.Run(0.6);  // both full-screen ads loaded
    }
    AdsManager& ads() { return *AdsManager::instance; }
    BannerAd& banner(const char* name) {
        return *game.engine().Find(std::string("Ads/") + name)->GetComponent<BannerAd>();
    }
    InterstitialAd& interstitial() { return *ads()._interstitialAdObject; }
    RewardedAd& rewarded() { return *ads()._rewardedAdObject; }
    bool notice() { return game.engine().Find("Ads/Notice")->activeSelf(); }
    test::TestGame game;
};

TEST_F(AdsManagerTest, InstanceIsSetBeforeTheFirstFrameAndGoesWithTheObject) {
    // Open is not used here because it runs many frames, and this test looks at the manager right
    // after the scene is created.
    game.WriteScene("A", test::AdsScene());
    game.engine().LoadScene("A");
    game.engine().Tick(0);
    AdsManager* made = game.engine().Find("Ads")->GetComponent<AdsManager>();
    EXPECT_TRUE(made->disableAds);
    game.engine().Tick(0);
    EXPECT_EQ(AdsManager::instance.get(), made);
    game.WriteScene("Empty", R"({"objects": []})");
    game.Load("Empty");
    EXPECT_FALSE(AdsManager::instance);
}

TEST_F(AdsManagerTest, DisabledAdsRefuseBannersAndInterstitialsButHidesAndRewardedStillWork) {
    Open(true);
    ASSERT_TRUE(ads().disableAds);
    // The banners start visible in this scene, so each hide has something to do even though ads
    // are disabled.
    ads().HideBanner();
    ads().HideCustomBanner();
    ads().HideAdaptiveBanner();
    for (const char* b : {"Banner", "Custom", "Adaptive"}) EXPECT_FALSE(banner(b).visible()) << b;

    ads().ShowBannerAd(BannerPosition::BottomLeft);
    ads().ShowCustomBannerAd(CustomBannerPosition::TopCenter);
    ads().ShowAdaptiveBannerAd(AdaptiveBannerPosition::Bottom);
    ads().ShowInterstitialAd(false);
    ads().ShowInterstitialAd(true);
    for (const char* b : {"Banner", "Custom", "Adaptive"}) EXPECT_FALSE(banner(b).visible()) << b;
    // 2 is the position written in the scene: the refused call asked for another corner and must
    // not have stored it.
    EXPECT_EQ(banner("Banner").position, 2);
    EXPECT_FALSE(notice());
    EXPECT_EQ(interstitial().shownCount(), 0);

    ads().ShowRewardedInterstitialAd(false);
    EXPECT_TRUE(rewarded().showing());
    // Closing early starts the load of the next ad, and the 0.6 s that follow cover its 0.5 s load
    // time.
    rewarded().Close();
    game.Run(0.6);
    int paid = 0;
    ads().ShowRewardedAd([&] { ++paid; });
    EXPECT_EQ(rewarded().shownCount(), 2);
    // The rewarded countdown lasts 4 s, so the callback has run once by 4.1 s.
    game.Run(4.1);
    EXPECT_EQ(paid, 1);
}

TEST_F(AdsManagerTest, BannerPositionsOutOfRangeKeepThePreviousOneAndStillShow) {
    Open();
    ads().disableAds = false;
    struct Case {
        int value;
        int expected;
    };
    // The standard and the custom banner take the code as it is; anything outside 0 to 5 sets
    // nothing.
    for (Case c : {Case{3, 3}, Case{7, 3}, Case{-1, 3}, Case{5, 5}, Case{0, 0}}) {
        // Both banners are hidden before each case, so a visible banner proves that this very call
        // showed it, also when the position was refused. The cases build on each other: 7 and -1
        // expect 3 only because the first case set it.
        ads().HideBanner();
        ads().HideCustomBanner();
        ads().ShowBannerAd(static_cast<BannerPosition>(c.value));
        ads().ShowCustomBannerAd(static_cast<CustomBannerPosition>(c.value));
        EXPECT_TRUE(banner("Banner").visible()) << c.value;
        EXPECT_EQ(banner("Banner").position, c.expected) << c.value;
        EXPECT_TRUE(banner("Custom").visible()) << c.value;
        EXPECT_EQ(banner("Custom").position, c.expected) << c.value;
    }
    // The adaptive banner maps its own two values onto the SDK's codes: Bottom is bottom centre, 3.
    for (Case c : {Case{1, 3}, Case{0, 0}, Case{2, 0}, Case{1, 3}, Case{-4, 3}}) {
        // Order matters here too: 2 keeps the 0 set just before it, and -4 keeps the 3 from the
        // second Case{1, 3}.
        ads().HideAdaptiveBanner();
        ads().ShowAdaptiveBannerAd(static_cast<AdaptiveBannerPosition>(c.value));
        EXPECT_TRUE(banner("Adaptive").visible()) << c.value;
        EXPECT_EQ(banner("Adaptive").position, c.expected) << c.value;
    }
}

TEST_F(AdsManagerTest, InterstitialWithoutAdShowsNoNoticeAndWithOneTheNoticeLastsThreeRealSeconds) {
    Open();
    ads().disableAds = false;
    interstitial().ForceReady(false);
    ads().ShowInterstitialAd(true);
    EXPECT_FALSE(notice());
    game.Run(0.5);
    EXPECT_FALSE(notice());

    // Dropping the forced answer brings back the real state, which is the ad that loaded during
    // Open.
    interstitial().ClearForced();
    ASSERT_TRUE(interstitial().IsReady());
    game.engine().time.timeScale = 0;  // a paused game
    ads().ShowInterstitialAd(true);
    EXPECT_TRUE(notice());
    // Running totals are 1.95, 2.05, 2.95 and 3.05 s: the ad appears at 2 s and the notice goes at
    // 3 s, each bracketed by 0.05 s on both sides.
    game.Run(1.95);
    EXPECT_EQ(interstitial().shownCount(), 0);
    game.Run(0.1);
    EXPECT_EQ(interstitial().shownCount(), 1);
    EXPECT_TRUE(interstitial().showing());
    game.Run(0.9);
    EXPECT_TRUE(notice());
    game.Run(0.1);
    EXPECT_FALSE(notice());
}

TEST_F(AdsManagerTest, InterstitialAtOncePresentsWithoutReadinessTest) {
    Open();
    ads().disableAds = false;
    interstitial().ForceReady(false);
    ads().ShowInterstitialAd(false);  // the provider refuses, silently
    EXPECT_EQ(interstitial().shownCount(), 0);
    interstitial().ClearForced();
    ads().ShowInterstitialAd(false);
    EXPECT_EQ(interstitial().shownCount(), 1);
    EXPECT_FALSE(notice());
}

TEST_F(AdsManagerTest, OnlyTheLastRewardCallbackStaysAndSceneBindingsSurviveTheClearing) {
    // The scene binds the reward to hiding the standard banner.
    Open(true, R"({"target": "Ads", "component": "AdsManager", "op": "HideBanner"})");
    int first = 0, second = 0;
    ads().ShowRewardedAd([&] { ++first; });
    rewarded().Close();  // left early: no reward
    game.Run(0.6);
    ads().ShowRewardedAd([&] { ++second; });
    // One listener means that the second call removed the first callback; the binding made by the
    // scene is not part of this count.
    EXPECT_EQ(rewarded().onUserEarnedReward.ListenerCount(), 1u);
    rewarded().FinishCountdown();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(banner("Banner").visible());

    // A rewarded interstitial in between clears the game's callback; the binding still fires.
    game.Run(1.1 + 0.6);
    // The banner is shown again so that its disappearance below can only come from the scene
    // binding firing a second time.
    banner("Banner").gameObject().SetActive(true);
    ads().ShowRewardedInterstitialAd(false);
    EXPECT_EQ(rewarded().onUserEarnedReward.ListenerCount(), 0u);
    game.Run(4.1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(banner("Banner").visible());

    // Behind the notice: cleared at once, presented two real seconds later.
    game.Run(1.1 + 0.6);
    // This callback is registered and the ad closed unpaid, so the delayed call has a listener to
    // clear.
    ads().ShowRewardedAd([&] { ++first; });
    rewarded().Close();
    game.Run(0.6);
    ads().ShowRewardedInterstitialAd(true);
    EXPECT_EQ(rewarded().onUserEarnedReward.ListenerCount(), 0u);
    EXPECT_TRUE(notice());
    game.Run(2.05);
    EXPECT_TRUE(rewarded().showing());
}

}  // namespace
}  // namespace sc
