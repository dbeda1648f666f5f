/*
 * Tests browsing, buying and selecting cars on a small hand-written garage scene, with the save
 * store as the record of cash and ownership. A test fills the store, opens the garage, calls the
 * functions behind the buttons directly, and then checks which objects are active, what the price
 * label says and what was written back. Some results are there as soon as a call returns, while
 * others are checked after a frame has run. The garage must be opened before its instance is used,
 * and the instance goes away with its scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/LoadingManager.h"
#include "garage/VehicleSelection.h"
#include "platform/physics/Rigidbody.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

// A garage of three cars (prices 0, 100, 25000) with its buttons, price label, notice and a
// loading screen, and a menu to go back to.
constexpr const char* kGarage = R"({"objects": [
  {"name": "Wallet", "components": [{"type": "GameCenter"}]},
  {"name": "Loading", "components": [{"type": "LoadingManager", "fields": {"LoadingPanel": "Loading/Panel", "waitTime": 1.0}}],
   "children": [{"name": "Panel", "active": false}]},
  {"name": "Spawn", "transform": {"position": [0, 1, 0], "rotation": [0, 150, 0]}},
  {"name": "Hide", "transform": {"position": [0, 1, 40]}},
  {"name": "Cars", "children": [
    {"name": "A", "active": false, "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}]},
    {"name": "B", "active": false, "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}]},
    {"name": "C", "active": false, "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}]}]},
  {"name": "UI", "children": [
    {"name": "Price", "components": [{"type": "Text"}]},
    {"name": "Left"}, {"name": "Right"}, {"name": "Select"}, {"name": "Buy", "active": false},
    {"name": "Customize"}, {"name": "Notice", "active": false}]},
  {"name": "Garage", "components": [{"type": "VehicleSelection", "fields": {
    "SpawnPoint": "Spawn", "HidePoint": "Hide", "Cars": ["Cars/A", "Cars/B", "Cars/C"],
    "Price": [0, 100, 25000], "PriceText": "UI/Price", "LeftBtn": "UI/Left", "RightBtn": "UI/Right",
    "selectbtn": "UI/Select", "buyBtn": "UI/Buy", "customizeBtn": "UI/Customize",
    "_notEnoughCash": "UI/Notice"}}]}
]})";

class VehicleSelectionTest : public ::testing::Test {
  protected:
    VehicleSelectionTest() {
        // The scenes are written but not loaded here, so a test can fill the store first; Open()
        // then starts the garage from that store.
        game.WriteScene("Garage", kGarage);
        game.WriteScene("MainMenu", R"({"objects": [{"name": "Menu"}]})");
    }
    void Open() { game.Load("Garage"); }
    GameObject& at(const std::string& path) { return *game.engine().Find(path); }
    bool active(const std::string& path) { return at(path).activeSelf(); }
    std::string price() { return at("UI/Price").GetComponent<Text>()->text; }
    // The instance is looked up on each call and not kept, since loading a scene again replaces
    // it.
    VehicleSelection& garage() { return *VehicleSelection::instance.get(); }
    void Frame() { game.engine().Tick(1.0 / 60); }

    test::TestGame game;
};

TEST_F(VehicleSelectionTest, OpensOnCarZeroOwnedWhateverCarWasSelected) {
    game.store().WriteInt("SelectedCar", 2);
    Open();
    EXPECT_EQ(garage().carindex, 0);
    // The test never wrote Car0, so opening the garage is what records the first car as owned.
    EXPECT_EQ(game.store().ReadInt("Car0"), 1);
    EXPECT_TRUE(active("Cars/A"));
    EXPECT_FALSE(active("Cars/B"));
    EXPECT_FALSE(active("Cars/C"));
    EXPECT_NEAR(glm::distance(at("Cars/A").transform().position(), glm::vec3(0, 1, 0)), 0, 1e-5);
    EXPECT_EQ(price(), "OWNED");
    EXPECT_FALSE(active("UI/Left"));
    EXPECT_TRUE(active("UI/Right"));
    EXPECT_TRUE(active("UI/Select"));
    EXPECT_TRUE(active("UI/Customize"));
    EXPECT_FALSE(active("UI/Buy"));
    EXPECT_EQ(game.engine().time.timeScale, 1.0f);
}

// Browsing from a start car: where it lands and which arrows show. There is no wrap-around.
TEST_F(VehicleSelectionTest, BrowsingStopsAtBothEnds) {
    struct Case {
        int from;
        bool right;
        int to;
        bool left, rightShown;
    } cases[] = {
        {0, true, 1, true, true},    // leaving the first car shows the left arrow
        {1, true, 2, true, false},   // reaching the last car hides the right arrow
        {2, true, 2, true, false},   // right on the last car moves nothing
        {1, false, 0, false, true},  // left on car 1 shows car 0 and hides the left arrow
        {0, false, 0, false, true},  // left on the first car moves nothing
    };
    Open();
    const char* names[] = {"Cars/A", "Cars/B", "Cars/C"};
    for (const Case& c : cases) {
        // The garage is opened once for the whole table, so a case begins where the last one
        // ended; these loops first walk to its start car. They finish because no start car lies
        // beyond either end.
        SCOPED_TRACE("from " + std::to_string(c.from) + (c.right ? " right" : " left"));
        while (garage().carindex < c.from) garage().RightBtnFun();
        while (garage().carindex > c.from) garage().LeftBtnFun();
        c.right ? garage().RightBtnFun() : garage().LeftBtnFun();
        EXPECT_EQ(garage().carindex, c.to);
        EXPECT_EQ(active("UI/Left"), c.left);
        EXPECT_EQ(active("UI/Right"), c.rightShown);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(active(names[i]), i == c.to) << names[i];
        EXPECT_EQ(garage().TempCar.get(), &at(names[c.to]));
    }
}

TEST_F(VehicleSelectionTest, ABrowsedCarIsPlacedFreeAndTheOneLeftIsParked) {
    Open();
    garage().RightBtnFun();
    GameObject& shown = at("Cars/B");
    EXPECT_NEAR(glm::distance(shown.transform().position(), glm::vec3(0, 1, 0)), 0, 1e-5);
    EXPECT_NEAR(shown.transform().eulerAngles().y, 150, 1e-3);
    EXPECT_FALSE(shown.GetComponent<Rigidbody>()->isKinematic);
    // (0, 1, 40) is the scene's hide point: the car left behind is moved there, out of the spot
    // the new one takes.
    EXPECT_NEAR(glm::distance(at("Cars/A").transform().position(), glm::vec3(0, 1, 40)), 0, 1e-5);
}

TEST_F(VehicleSelectionTest, AnUnownedCarShowsItsPriceAndTheBuyButton) {
    Open();
    garage().RightBtnFun();
    garage().RightBtnFun();
    EXPECT_EQ(price(), "BUY: 25000");
    EXPECT_TRUE(active("UI/Buy"));
    EXPECT_FALSE(active("UI/Select"));
    // Price, Buy and Select are checked straight after the press, Customize after a frame; the
    // price must survive that frame too.
    Frame();
    EXPECT_FALSE(active("UI/Customize"));
    EXPECT_EQ(price(), "BUY: 25000");
}

TEST_F(VehicleSelectionTest, BuyingPaysExactlyThePriceOrShowsTheNoticeAndWritesNothing) {
    // A cash of 100 is exactly enough and leaves 0, 99 is one short and stays untouched, and 250
    // leaves 150.
    struct Case {
        int cash;
        bool bought;
        int cashAfter;
    } cases[] = {{100, true, 0}, {99, false, 99}, {250, true, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE("cash " + std::to_string(c.cash));
        // The store lives on between cases, so the car bought in the first one has to be erased
        // before the next.
        game.store().Erase("Car1");
        game.store().WriteInt("CashValue", c.cash);
        // Loading again gives a new scene, with car 0 on display and the notice hidden.
        Open();
        garage().RightBtnFun();
        garage().BuyBtn();
        EXPECT_EQ(game.store().Contains("Car1"), c.bought);
        EXPECT_EQ(game.store().ReadInt("CashValue"), c.cashAfter);
        EXPECT_EQ(active("UI/Notice"), !c.bought);
        EXPECT_EQ(active("UI/Select"), c.bought);
        EXPECT_EQ(active("UI/Buy"), !c.bought);
        Frame();
        EXPECT_EQ(price(), c.bought ? "OWNED" : "BUY: 100");
        EXPECT_EQ(active("UI/Customize"), c.bought);
    }
}

TEST_F(VehicleSelectionTest, TheButtonsFollowOwnershipChangedElsewhere) {
    Open();
    garage().RightBtnFun();
    Frame();
    EXPECT_TRUE(active("UI/Buy"));
    // Ownership is written straight to the store, with no call to the garage, and one frame has to
    // be enough to pick it up.
    game.store().WriteInt("Car1", 1);
    Frame();
    EXPECT_EQ(price(), "OWNED");
    EXPECT_FALSE(active("UI/Buy"));
    EXPECT_TRUE(active("UI/Select"));
    EXPECT_TRUE(active("UI/Customize"));
    game.store().WriteInt("Car1", 2);  // only exactly 1 means owned
    Frame();
    EXPECT_TRUE(active("UI/Buy"));
    EXPECT_FALSE(active("UI/Select"));
}

TEST_F(VehicleSelectionTest, SelectingStoresTheIndexAndGoesBackToTheMenu) {
    // Car 2 is made owned first, so the test can select it without buying it.
    game.store().WriteInt("Car2", 1);
    Open();
    garage().RightBtnFun();
    garage().RightBtnFun();
    garage().SelectBtn();
    EXPECT_EQ(game.store().ReadInt("SelectedCar"), 2);
    EXPECT_TRUE(active("Loading/Panel"));
    // These 2.5 seconds outlast the loading screen's waitTime of 1.0, so the menu is active by
    // then.
    game.Run(2.5);
    EXPECT_EQ(game.engine().activeScene()->name, "MainMenu");
    // Gone with its scene: the customization screens read this to know they are not in the garage.
    EXPECT_EQ(VehicleSelection::instance.get(), nullptr);
}

TEST_F(VehicleSelectionTest, MissingPricesAreReportedAndThoseCarsCannotBeBought) {
    std::string scene = kGarage;
    // The 15 characters replaced are the whole price list. Three cars now share two prices, and
    // car 2 has none.
    scene.replace(scene.find("[0, 100, 25000]"), 15, "[0, 100]");
    game.WriteScene("Garage", scene);
    Log::SetEcho(false);
    Open();
    Log::SetEcho(true);
    EXPECT_TRUE(Log::Contains("3 cars but 2 prices"));
    // A million in cash rules out a shortage of money as the reason for the refusal.
    game.store().WriteInt("CashValue", 1000000);
    garage().RightBtnFun();
    garage().RightBtnFun();
    garage().BuyBtn();
    EXPECT_FALSE(game.store().Contains("Car2"));
    EXPECT_EQ(game.store().ReadInt("CashValue"), 1000000);
}

}  // namespace
}  // namespace sc
