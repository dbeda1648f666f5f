/*
 * Tests several small scene components, each in a scene built for it: the rewarded ad button,
 * toast messages, the scrolling image, the shop panel and the internet gate. The tests act through
 * the same entry points as the game, run it for a set time and then read the objects and the
 * store. Much depends on which clock a component follows, so some tests set the time scale to 0:
 * toasts and the gate must carry on, while scrolling must stop.
 */
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Log.h"
#include "profile/GameCenter.h"
#include "services/AdsManager.h"
#include "services/InternetConnection.h"
#include "services/RewardedAdButton.h"
#include "services/SSTools.h"
#include "services/Scroller.h"
#include "services/Shopping.h"
#include "tests/app/TestGame.h"
#include "tests/services/AdsTestScene.h"

namespace sc {
namespace {

// Starts with a comma to continue the object list of the ads scene. The button begins disabled and
// its click is wired to ShowRewarded, so pressing it in a test takes the same route as a player's
// tap. Label and icon have separate colours to reveal which tint was applied.
const char* kButton = R"(,
  {"name": "Wallet", "components": [{"type": "GameCenter"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Reward", "components": [
      {"type": "RectTransform"}, {"type": "Image"},
      {"type": "Button", "fields": {"interactable": false, "normalColor": "#FFFFFFFF", "disabledColor": "#80808080",
        "onClick": [{"target": "Canvas/Reward", "component": "RewardedAdButton", "op": "ShowRewarded"}]}},
      {"type": "RewardedAdButton", "fields": {"rewardedAdObject": "Ads/Rewarded", "rewardedAdButton": "Canvas/Reward",
        "ExtraImage": ["Canvas/Reward/Icon"], "rewardedAdButtonText": ["Canvas/Reward/Label"],
        "enabledTextColor": "#00FF00FF", "disabledTextColor": "#FF0000FF"}}],
     "children": [
      {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})";

class RewardedAdButtonTest : public ::testing::Test {
  protected:
    void Open(const std::string& rewardName = "DemoCash") {
        test::WriteAdsSettings(game.engine(), test::kQuickAds);
        game.WriteScene("A", test::AdsScene(false, "", kButton));
        game.Load("A");
        // Set after the load, so it replaces whatever name the component started with.
        button().rewardName = rewardName;
    }
    RewardedAdButton& button() {
        return *game.engine().Find("Canvas/Reward")->GetComponent<RewardedAdButton>();
    }
    Button& ui() { return *game.engine().Find("Canvas/Reward")->GetComponent<Button>(); }
    Text& label() { return *game.engine().Find("Canvas/Reward/Label")->GetComponent<Text>(); }
    Image& icon() { return *game.engine().Find("Canvas/Reward/Icon")->GetComponent<Image>(); }
    RewardedAd& ad() { return *button().rewardedAdObject; }
    test::TestGame game;
};

TEST_F(RewardedAdButtonTest, FollowsTheAdsReadinessAndTintsOnlyOnAChange) {
    Open();
    EXPECT_FALSE(ui().interactable);  // nothing loaded yet
    game.Run(0.8);                    // the rewarded ad has loaded
    EXPECT_TRUE(ui().interactable);
    EXPECT_EQ(label().color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(icon().color, ui().normalColor);

    // Ready again while already enabled: the colours set since stay.
    label().color = Color{0, 0, 1, 1};
    // Long enough for the readiness to be looked at again. Tinting on each look would turn the
    // blue label green.
    game.Run(0.3);
    EXPECT_EQ(label().color, (Color{0, 0, 1, 1}));

    ad().ForceReady(false);
    game.Run(0.2);
    EXPECT_FALSE(ui().interactable);
    EXPECT_EQ(label().color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(icon().color, ui().disabledColor);
}

TEST_F(RewardedAdButtonTest, PaysOnlyWhenTheShowingRunsToItsEnd) {
    Open();
    game.Run(0.8);
    ASSERT_TRUE(ui().Press());
    ASSERT_TRUE(ad().showing());
    ad().Close();  // closed early
    // The wait gives a late payment time to show up. The key must not exist at all, not even with
    // the value 0.
    game.Run(1.0);
    EXPECT_FALSE(game.store().Contains("DemoCash"));

    ASSERT_TRUE(ui().Press());
    ad().FinishCountdown();
    game.Run(0.1);
    EXPECT_EQ(game.store().ReadInt("DemoCash"), 500);
    // The reward was paid when the countdown ended, before the ad closed, so closing must not pay
    // a second time.
    ad().Close();
    game.Run(1.0);
    EXPECT_EQ(game.store().ReadInt("DemoCash"), 500);  // paid once per showing
}

TEST_F(RewardedAdButtonTest, ARewardIntoTheCashBalanceGoesThroughTheWallet) {
    Open("CashValue");
    int before = game.store().ReadInt("CashValue");
    button().GiveReward();
    EXPECT_EQ(game.store().ReadInt("CashValue"), before + 500);
    // 2147483400 + 500 would be 2147483900, which is 253 above the largest 32-bit signed value, so
    // the balance stops at 2147483647. The sum must start from the stored balance, as this value
    // is written behind the wallet's back.
    game.store().WriteInt("CashValue", 2147483400);
    button().GiveReward();
    EXPECT_EQ(game.store().ReadInt("CashValue"), 2147483647);  // saturates, never wraps negative
}

class ToastTest : public ::testing::Test {
  protected:
    ToastTest() {
        game.WritePrefab(
            "Message",
            R"({"name": "Message", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
          "children": [{"name": "Box", "components": [{"type": "RectTransform"}, {"type": "Image"}],
            "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})");
        game.WriteScene("A", R"({"objects": []})");
        game.Load("A");
    }
    // Relies on the template's shape: the box is the first child of the canvas, and the label the
    // first child of the box.
    static RectTransform& Box(GameObject& toast) {
        return *toast.children()[0]->GetComponent<RectTransform>();
    }
    test::TestGame game;
};

TEST_F(ToastTest, MessagesOverlapAndVanishIndependentlyInRealTime) {
    GameObject* a = SSTools::ShowMessage(game.engine(), "one", SSTools::Position::top,
                                         SSTools::Time::oneSecond);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->children()[0]->children()[0]->GetComponent<Text>()->text, "one");
    // The offset points inwards from the anchored edge: 100 down from the top here, 100 up from
    // the bottom for the second toast.
    EXPECT_EQ(Box(*a).anchorMin, glm::vec2(0.5f, 1.0f));
    EXPECT_EQ(Box(*a).anchoredPosition, glm::vec2(0.5f, -100.0f));
    game.Run(0.5);
    // A Ref tests false once its object is destroyed, so it can be checked after the toast has
    // gone, when a raw pointer would dangle.
    Ref<GameObject> first(a);
    Ref<GameObject> second(SSTools::ShowMessage(game.engine(), "two", SSTools::Position::bottom,
                                                SSTools::Time::twoSecond));
    ASSERT_TRUE(second);
    EXPECT_EQ(Box(*second).anchorMin, glm::vec2(0.5f, 0.0f));
    EXPECT_EQ(Box(*second).anchoredPosition, glm::vec2(0.5f, 100.0f));

    game.engine().time.timeScale = 0;  // a paused game still clears its toasts
    // The first toast is now 1.1 seconds old and past its one second, the second only 0.6. Another
    // 1.5 seconds bring the second to 2.1, past its two. With the time scale at 0, only real time
    // can have removed them.
    game.Run(0.6);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    game.Run(1.5);
    EXPECT_FALSE(second);
}

TEST_F(ToastTest, AMissingTemplateIsLoggedNotACrash) {
    // Deletes the template that the fixture wrote, so building the toast has to fail.
    std::filesystem::remove(game.engine().assets() / "prefabs" / "Message.json");
    EXPECT_EQ(SSTools::ShowMessage(game.engine(), "x", SSTools::Position::top,
                                   SSTools::Time::threeSecond),
              nullptr);
    EXPECT_TRUE(Log::Contains("toast \"x\" not shown"));
}

TEST(ScrollerTest, ScrollsByGameTimeOnly) {
    test::TestGame game;
    game.WriteScene("A", R"({"objects": [{"name": "Bg", "components": [{"type": "RectTransform"},
      {"type": "RawImage", "fields": {"uvRect": [0, 0, 2, 1]}},
      {"type": "Scroller", "fields": {"_img": "Bg", "_x": 0.5, "_y": 0.25}}]}]})");
    game.Load("A");
    RawImage& img = *game.engine().Find("Bg")->GetComponent<RawImage>();
    // Changes are measured from here, as the load may already have moved the image.
    glm::vec4 start = img.uvRect;
    game.Run(1.0);
    EXPECT_NEAR(img.uvRect.x - start.x, 0.5f, 1e-3f);
    EXPECT_NEAR(img.uvRect.y - start.y, 0.25f, 1e-3f);
    EXPECT_EQ(img.uvRect.z, 2);  // the size stays
    glm::vec4 held = img.uvRect;
    game.engine().time.timeScale = 0;
    game.Run(1.0);
    EXPECT_EQ(img.uvRect, held);
}

TEST(ShoppingTest, HidesTheShopWithAClickEvenWhenAlreadyHidden) {
    test::TestGame game;
    // Declared after the game so that it is destroyed first, while the engine it refers to still
    // exists.
    Audio sound{game.engine(), std::make_unique<audio::NullAudioBackend>(STUNTCITY_SOURCE_ASSETS)};
    game.WriteScene("A", R"({"objects": [{"name": "ShopBtn", "components": [
      {"type": "AudioSource", "fields": {"clip": "sounds/click.wav"}},
      {"type": "Shopping", "fields": {"Shop": "Shop"}}]},
      {"name": "Shop"}]})");
    game.Load("A");
    GameObject& shop = *game.engine().Find("Shop");
    // The scene data leaves Shop active, so it is the component that hides it during the load.
    EXPECT_FALSE(shop.activeSelf());  // closed before the first frame
    ASSERT_TRUE(Shopping::instance);
    Shopping::instance->ShowShop();
    EXPECT_TRUE(shop.activeSelf());
    Shopping::instance->HideShop();
    Shopping::instance->HideShop();
    EXPECT_FALSE(shop.activeSelf());
    EXPECT_TRUE(game.engine().Find("ShopBtn")->GetComponent<AudioSource>()->isPlaying());
}

class InternetGateTest : public ::testing::Test {
  protected:
    void Open(bool withAds) {
        test::WriteAdsSettings(game.engine(), test::kQuickAds);
        std::string gate = R"(, {"name": "Gate", "components": [{"type": "InternetConnection",
          "fields": {"internetScreen": "Panel"}}]}, {"name": "Panel", "active": false})";
        // The gate text begins with a comma to follow the ads objects. Without them it opens the
        // list, so substr(1) removes that comma to keep the JSON valid.
        game.WriteScene("A", withAds ? test::AdsScene(true, "", gate)
                                     : R"({"objects": [)" + gate.substr(1) + "]}");
        game.Load("A");
    }
    bool panel() { return game.engine().Find("Panel")->activeSelf(); }
    InternetConnection& gate() {
        return *game.engine().Find("Gate")->GetComponent<InternetConnection>();
    }
    test::TestGame game;
};

TEST_F(InternetGateTest, FollowsTheNetworkOnceASecondInRealTime) {
    Open(true);
    game.device().SetNetwork(false);
    game.engine().time.timeScale = 0;  // a stopped game clock does not stop the checks
    // Checks come one second apart: at 0.9 seconds none has run since the network went down, at
    // 1.1 the first has. The later 1.05 seconds are again just over one interval, so they include
    // the check that sees the network return.
    game.Run(0.9);
    EXPECT_FALSE(panel());
    game.Run(0.2);
    EXPECT_TRUE(panel());
    EXPECT_TRUE(gate().isPaused);
    // The banner is taken down while the panel covers the game.
    EXPECT_FALSE(game.engine().Find("Ads/Banner")->GetComponent<BannerAd>()->visible());
    game.device().SetNetwork(true);
    game.Run(1.05);
    EXPECT_FALSE(panel());
    EXPECT_FALSE(gate().isPaused);
}

TEST_F(InternetGateTest, ThirdTapOnTheHiddenControlOpensTheGateForGood) {
    Open(false);  // no ads front end: the panel still shows
    game.device().SetNetwork(false);
    game.Run(1.1);
    ASSERT_TRUE(panel());
    gate().HiddenBtn();
    gate().HiddenBtn();
    EXPECT_TRUE(panel());
    gate().HiddenBtn();
    EXPECT_FALSE(panel());
    // The third tap clears the flag that keeps the loop going, but the loop is already waiting for
    // its next check and still finishes that round. This is why the panel can return once after
    // being hidden.
    EXPECT_FALSE(gate().checkConnection);
    game.Run(1.0);  // the loop's last test, still offline, shows the panel once more
    EXPECT_TRUE(panel());
    // The taps are not counted from zero again: a single further tap hides the panel.
    gate().HiddenBtn();
    EXPECT_FALSE(panel());
    // Five seconds would hold several checks, so a panel that stays hidden while offline shows
    // that the loop has ended.
    game.Run(5.0);
    EXPECT_FALSE(panel());
}

}  // namespace
}  // namespace sc
