/*
 * Checks the main menu end to end in a small generated scene: balances, the carousel, the banner,
 * level and mode choice, and the way into other scenes. The fixture puts stub target scenes in
 * place, then loads the menu with one open and one shut mode entry. Tests call the handlers
 * directly and read the outcome from object states, the store or the active scene. Loads go
 * through a timed loading screen, so a test must run the clock before it looks for the new scene.
 */
#include <gtest/gtest.h>

#include "menu/CheckModeUnlocked.h"
#include "menu/MainMenuManager.h"
#include "platform/ads/BannerAd.h"
#include "platform/device/Culture.h"
#include "platform/device/Device.h"
#include "platform/ui/ScrollSnap.h"
#include "profile/GameCenter.h"
#include "services/AdsManager.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

// A menu with the wallet, an ads front end with its banner, a loading screen, a five-card
// carousel, two balance labels each, and two mode entries: "Open" (flag key "OpenKey") and
// "Shut" (flag key "ShutKey", unlocked by default when `shutByDefault`).
std::string Menu(bool shutByDefault = false) {
    // Builds one mode entry. Its name also forms the object paths and the mode key, so "Open"
    // stores its choice under "OpenMode"; the unlock key is passed separately. Its three children
    // start inactive, so any that is active later was switched on by the code under test.
    auto entry = [](const std::string& name, const std::string& key, bool byDefault) {
        return R"({"name": ")" + name +
               R"(", "components": [{"type": "Image"}, {"type": "CheckModeUnlocked", "fields": {
            "UnlockedKey": ")" +
               key + R"(", "ModeKey": ")" + name + R"(Mode", "isUnlockedByDefault": )" +
               (byDefault ? "true" : "false") + R"(,
            "Locked": "textures/locked.png", "Unlocked": "textures/open.png", "image": "Modes/)" +
               name + R"(",
            "Selected": "Modes/)" +
               name + R"(/Sel", "LockedIcon": "Modes/)" + name + R"(/Pad", "_aSource": "Menu",
            "ModesContainer": "Modes", "ModesLockedContainer": "Locked", "LoadingText": "Modes/)" +
               name + R"(/Loading",
            "ToUnlockInfo": "Finish level 2", "ToUnlockText": "Locked/Info"}}],
          "children": [{"name": "Sel", "active": false}, {"name": "Pad", "active": false}, {"name": "Loading", "active": false}]})";
    };
    std::string cards;
    for (int i = 0; i < 5; ++i)
        cards += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) +
                 R"(", "components": [{"type": "RectTransform"}]})";
    // The wallet, ads and loading objects stand apart from the menu object, so a test can destroy
    // one and leave the rest working. "Locked" starts inactive, as the panel that takes the place
    // of "Modes" when a shut mode is chosen.
    return R"({"objects": [
      {"name": "Wallet", "components": [{"type": "GameCenter"}]},
      {"name": "Ads", "components": [{"type": "AdsManager", "fields": {"disableAds": false, "_bannerAdObject": "Ads/Banner"}}],
       "children": [{"name": "Banner", "active": false, "components": [{"type": "BannerAd"}]}]},
      {"name": "Loading", "components": [{"type": "LoadingManager", "fields": {"LoadingPanel": "Loading/Panel", "waitTime": 1.0}}],
       "children": [{"name": "Panel", "active": false}]},
      {"name": "Carousel", "components": [{"type": "RectTransform"}, {"type": "ScrollSnap"}], "children": [)" +
           cards + R"(]},
      {"name": "Cash1", "components": [{"type": "Text"}]}, {"name": "Cash2", "components": [{"type": "Text"}]},
      {"name": "Gems", "components": [{"type": "Text"}]},
      {"name": "Modes", "children": [)" +
           entry("Open", "OpenKey", false) + "," + entry("Shut", "ShutKey", shutByDefault) + R"(]},
      {"name": "Locked", "active": false, "children": [{"name": "Info", "components": [{"type": "Text"}]}]},
      {"name": "Menu", "components": [{"type": "AudioSource"}, {"type": "MainMenuManager", "fields": {
         "scrollRect": "Carousel", "CashText": ["Cash1", "Cash2"], "DiamondText": ["Gems"],
         "ModesSelected": ["Modes/Open/Sel", "Modes/Shut/Sel"], "_privacyURL": "https://example.com/privacy"}}]}
    ]})";
}

// Holds the game and short ways to reach its objects. Load() must come before any of the
// accessors, since they look things up in the running scene.
class MainMenuTest : public ::testing::Test {
  protected:
    MainMenuTest() {
        // The balance labels group digits by locale, so it is fixed here; otherwise "12,345" would
        // depend on the machine.
        Culture::SetLocale("en_US");
        // Each target scene holds one named object, just enough for a load to succeed and the
        // active scene's name to change.
        game.WriteScene("Garage", R"({"objects": [{"name": "Garaged"}]})");
        game.WriteScene("CityGameplay", R"({"objects": [{"name": "Driving"}]})");
    }
    // The locale is set through a static call and outlives the fixture, so it is set again here,
    // also after the test that switches to German.
    ~MainMenuTest() override { Culture::SetLocale(""); }
    void Load(bool shutByDefault = false) {
        // "Open" is unlocked before the scene starts. "ShutKey" is left as the test set it, or
        // missing.
        game.store().WriteInt("OpenKey", 1);
        game.WriteScene("Menu", Menu(shutByDefault));
        game.Load("Menu");
    }
    // The path must exist: the result is dereferenced without a check. Inactive objects are found
    // too, as the tests read the state of hidden panels.
    GameObject& at(const std::string& path) { return *game.engine().Find(path); }
    std::string text(const std::string& path) { return at(path).GetComponent<Text>()->text; }
    MainMenuManager& menu() { return *at("Menu").GetComponent<MainMenuManager>(); }
    CheckModeUnlocked& entry(const std::string& name) {
        return *at("Modes/" + name).GetComponent<CheckModeUnlocked>();
    }
    std::string sprite(const std::string& name) {
        return at("Modes/" + name).GetComponent<Image>()->sprite.path;
    }
    std::string scene() { return game.engine().activeScene()->name; }
    test::TestGame game;
};

TEST_F(MainMenuTest, NewInstallShowsStartingBalancesAndFollowsTheStoreWithSeparators) {
    Load();
    EXPECT_EQ(menu().gameCenter.get(), GameCenter::gameCenter.get());
    EXPECT_EQ(text("Cash1"), "100");
    EXPECT_EQ(text("Cash2"), "100");
    EXPECT_EQ(text("Gems"), "10");
    game.store().WriteInt("CashValue", 12345);
    game.store().WriteInt("DiamondValue", 1000);
    // The store was changed behind the menu's back; one tick is enough for the labels to catch up.
    game.engine().Tick(1.0 / 60);
    EXPECT_EQ(text("Cash2"), "12,345");
    EXPECT_EQ(text("Gems"), "1,000");
    Culture::SetLocale("de_DE");
    game.engine().Tick(1.0 / 60);
    EXPECT_EQ(text("Cash1"), "12.345");
}

TEST_F(MainMenuTest, StartsOnTheThirdCardWithTheBannerTopRight) {
    Load();
    EXPECT_EQ(at("Carousel").GetComponent<ScrollSnap>()->currentScreen, 2);
    // Cards count from 0, so 2 is the third of five. The position equals it right after the load,
    // so the carousel starts there rather than scrolling to it.
    EXPECT_EQ(at("Carousel").GetComponent<ScrollSnap>()->position(), 2);
    BannerAd& banner = *at("Ads/Banner").GetComponent<BannerAd>();
    EXPECT_TRUE(at("Ads/Banner").activeSelf());
    EXPECT_EQ(banner.position, static_cast<int>(BannerPosition::TopRight));
}

TEST_F(MainMenuTest, LevelChoiceIsStoredAndMissionsLoadThroughTheLoadingScreen) {
    Load();
    menu().SelectStuntMission(4);
    menu().SelectParkingMission(0);
    EXPECT_EQ(game.store().ReadInt("SelectedStuntLevel"), 4);
    // Level 0 would read the same as a key that was never written, so the test asks whether the
    // key is there.
    EXPECT_TRUE(game.store().Contains("SelectedParkingLevel"));
    menu().LoadMission("CityGameplay");
    EXPECT_TRUE(at("Loading/Panel").activeSelf());
    // The panel shows at once while the menu stays the active scene. The wait is set to 1 second,
    // so the 3 seconds run next are ample.
    EXPECT_EQ(scene(), "Menu");
    game.Run(3.0);
    EXPECT_EQ(scene(), "CityGameplay");
}

TEST_F(MainMenuTest, GarageQuitAndPrivacy) {
    Load();
    menu().PrivacyPolicyBtn();
    ASSERT_FALSE(game.device().OpenedUrls().empty());
    EXPECT_EQ(game.device().OpenedUrls().back(), "https://example.com/privacy");
    EXPECT_FALSE(game.engine().quitRequested);
    menu().QuitGame();
    EXPECT_TRUE(game.engine().quitRequested);
    // Quitting only raises a flag that the engine holds, so the same game can go on to test the
    // garage button.
    menu().GarageBtn();
    game.Run(3.0);
    EXPECT_EQ(scene(), "Garage");
}

TEST_F(MainMenuTest, LaunchesWithoutAdsOrLoadingScreenNeverFault) {
    Load();
    game.engine().Destroy(at("Ads"));
    // The destroyed front end is gone from the shared instance after this tick; the assertion
    // makes sure the button is really pressed without one.
    game.engine().Tick(1.0 / 60);
    ASSERT_FALSE(AdsManager::instance);
    menu().GarageBtn();  // no ads front end: the load still goes ahead
    EXPECT_TRUE(at("Loading/Panel").activeSelf());
    game.engine().Destroy(at("Loading"));
    game.engine().Tick(1.0 / 60);
    // The missing loading screen is expected to be logged, so the echo is off for these calls. The
    // message is still recorded and is looked for below.
    Log::SetEcho(false);
    menu().LoadMission("CityGameplay");
    // Uses the open entry because a locked one would never get as far as loading.
    entry("Open").SelectMode("CityGameplay");
    Log::SetEcho(true);
    EXPECT_TRUE(Log::Contains("no loading screen in this scene"));
}

TEST_F(MainMenuTest, EntryLocksOnlyOnAFlagOfExactlyOne) {
    // 2 is neither missing nor zero, yet it must leave the mode locked: only 1 unlocks.
    game.store().WriteInt("ShutKey", 2);
    Load();
    EXPECT_FALSE(entry("Open").isLocked);
    EXPECT_EQ(sprite("Open"), "textures/open.png");
    EXPECT_FALSE(at("Modes/Open/Pad").activeSelf());
    EXPECT_TRUE(entry("Shut").isLocked);
    EXPECT_EQ(sprite("Shut"), "textures/locked.png");
    EXPECT_TRUE(at("Modes/Shut/Pad").activeSelf());
    EXPECT_EQ(game.store().ReadInt("ShutMode"), 0);
    // No mode has been chosen yet, so loading the menu is itself enough to put the entry's mode
    // key in the store.
    EXPECT_TRUE(game.store().Contains("OpenMode"));
}

TEST_F(MainMenuTest, UnlockedByDefaultOverridesTheLockedLook) {
    // With no flag stored, the default alone must open the entry: icon, padlock and state all
    // follow it.
    Load(true);  // "ShutKey" missing, reads 0
    EXPECT_FALSE(entry("Shut").isLocked);
    EXPECT_EQ(sprite("Shut"), "textures/open.png");
    EXPECT_FALSE(at("Modes/Shut/Pad").activeSelf());
}

TEST_F(MainMenuTest, ChoosingALockedModeSwapsPanelsAndLoadsNothing) {
    Load();
    entry("Shut").SelectMode("CityGameplay");
    // The choice is stored although the mode is locked.
    EXPECT_EQ(game.store().ReadInt("ShutMode"), 1);
    // Its own flag is on even though its parent "Modes" is switched off next; activeSelf does not
    // look at parents.
    EXPECT_TRUE(at("Modes/Shut/Sel").activeSelf());
    EXPECT_FALSE(at("Modes").activeSelf());
    EXPECT_TRUE(at("Locked").activeSelf());
    EXPECT_EQ(text("Locked/Info"), "Finish level 2");
    EXPECT_FALSE(at("Loading/Panel").activeSelf());
    EXPECT_FALSE(at("Modes/Shut/Loading").activeSelf());
    // Runs well past the loading wait, so a load that was started late would be caught as well.
    game.Run(3.0);
    EXPECT_EQ(scene(), "Menu");
    menu().SetAllSelectedModesOff();
    EXPECT_FALSE(at("Modes/Shut/Sel").activeSelf());
}

TEST_F(MainMenuTest, ChoosingAnOpenModeShowsItsLoadingNoteAndLoads) {
    Load();
    entry("Open").SelectMode("CityGameplay");
    EXPECT_TRUE(at("Modes/Open/Sel").activeSelf());
    EXPECT_TRUE(at("Modes/Open/Loading").activeSelf());
    // Unlike a locked choice, an open one keeps the mode panel up, so the loading note inside it
    // can be seen during the wait.
    EXPECT_TRUE(at("Modes").activeSelf());
    game.Run(3.0);
    EXPECT_EQ(scene(), "CityGameplay");
}

}  // namespace
}  // namespace sc
