/*
 * Runs the customization screen and its managers on scenes built as JSON text, and checks what a
 * choice does to the car, the panels and the save store. Small builders assemble cars and managers
 * into a garage scene with the screen, or a gameplay scene without it. The fixture writes both
 * scenes but loads neither, because a car takes its saved look when it is enabled, so saved
 * choices must be stored before the load. Store keys are a number followed by a name: the item's
 * index for ownership, the car's index for a choice.
 */
#include <gtest/gtest.h>

#include <string>

#include "customization/Customization.h"
#include "customization/NumberPlateManager.h"
#include "customization/PaintManager.h"
#include "customization/RimContainer.h"
#include "customization/RimsManager.h"
#include "customization/SkoopersManager.h"
#include "customization/SpoilersManager.h"
#include "customization/VinylManager.h"
#include "customization/WheelsManager.h"
#include "garage/VehicleSelection.h"
#include "platform/core/Log.h"
#include "platform/render/Render.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

// A car as the game's prefabs build one: a body, four wheels with a tyre and three rims each (only
// rim 0 shown), four spoilers, three scoops (all hidden) and three plates (plate 0 shown).
std::string Car(const std::string& name, bool spoilers, bool scoops) {
    // Makes a JSON array of references to children of the object that holds the component:
    // list("R", 3) gives ["./R0", "./R1", "./R2"]. Being relative, the same text serves for any
    // wheel or car.
    auto list = [](const std::string& prefix, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += (i ? ", " : "") + ("\"./" + prefix + std::to_string(i) + "\"");
        return "[" + s + "]";
    };
    // Makes the child objects that such a list points to, joined by commas but without brackets,
    // so they can be spliced into a longer list of children. A shown of -1 matches no index and
    // leaves them all hidden.
    auto hidden = [](const std::string& prefix, int n, int shown) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += (i ? ", " : "") + std::string("{\"name\": \"") + prefix + std::to_string(i) +
                 "\", \"active\": " + (i == shown ? "true" : "false") + "}";
        return s;
    };
    std::string wheels;
    // Each wheel has a RimContainer and rims of its own, so a rim choice has to reach four
    // containers.
    for (int w = 0; w < 4; ++w)
        wheels += std::string(w ? ", " : "") + "{\"name\": \"W" + std::to_string(w) +
                  "\", \"components\": [{\"type\": \"RimContainer\", \"fields\": {\"rims\": " +
                  list("R", 3) + "}}], \"children\": [{\"name\": \"Tyre\", \"components\": " +
                  "[{\"type\": \"MeshRenderer\"}]}, " + hidden("R", 3, 0) + "]}";
    // The car is built inactive, so that enabling it is what applies its look. A car that takes no
    // spoilers or scoops gets the flag off and an empty list, though the hidden child objects are
    // made all the same. The grey DefaultColor differs from the four paints in the manager's
    // table, so a test can tell "no paint saved" from any of them.
    return "{\"name\": \"" + name + "\", \"active\": false, \"components\": [" +
           "{\"type\": \"VehicleProprties\", \"fields\": {\"hasSpoilers\": " +
           (spoilers ? "true" : "false") + ", \"hasSkoopers\": " + (scoops ? "true" : "false") +
           ", \"BodyPaint\": \"./Body\", \"DefaultColor\": [0.5, 0.5, 0.5, 1], \"Wheels\": " +
           list("W", 4) + ", \"spoilers\": " + (spoilers ? list("S", 4) : "[]") +
           ", \"skoopers\": " + (scoops ? list("K", 3) : "[]") +
           ", \"numberPlates\": " + list("P", 3) +
           "}}], \"children\": [{\"name\": \"Body\", \"components\": " +
           "[{\"type\": \"MeshRenderer\"}]}, " + wheels + ", " + hidden("S", 4, -1) + ", " +
           hidden("K", 3, -1) + ", " + hidden("P", 3, 0) + "]}";
}

// The managers with small tables: paints 0..3 (item 3 costs 500), tyres, rims 0..2,
// vinyls 0..1, spoilers 0..3, scoops 0..2, plates 0..2; item 1 costs 100 cash in every table.
const char* kManagers = R"({"name": "Managers", "components": [
  {"type": "PaintManager", "fields": {"BodyPaint": [[1,1,1,1], [1,0,0,1], [0,1,0,1], [0,0,1,1]],
   "price": [0, 100, 200, 500], "metallicPaints": [2]}},
  {"type": "WheelsManager", "fields": {"baseMap": ["t0.png", "t1.png", "t2.png"], "price": [0, 100, 200]}},
  {"type": "RimsManager", "fields": {"price": [0, 100, 200]}},
  {"type": "VinylManager", "fields": {"vinylMap": ["v0.png", "v1.png"], "price": [50, 100]}},
  {"type": "SpoilersManager", "fields": {"price": [50, 100, 300, 400]}},
  {"type": "SkoopersManager", "fields": {"price": [50, 100, 300]}},
  {"type": "NumberPlateManager", "fields": {"price": [50, 100, 300]}}]})";

// The seven panels have the same shape and start hidden. Field names and paths are both made from
// the panel's name: "Rim" gives RimPriceText at UI/Rim/Price, RimSaveBtn at UI/Rim/Save and
// RimBuyBtn at UI/Rim/Buy. The names must be spelled as the component's fields are.
std::string Ui() {
    std::string panels, fields;
    for (const char* p : {"BodyPaint", "Wheel", "Rim", "Vinyl", "Spoiler", "Skooper", "Liscence"}) {
        const std::string n = p;
        panels += ", {\"name\": \"" + n + "\", \"active\": false, \"children\": [" +
                  "{\"name\": \"Price\", \"components\": [{\"type\": \"Text\"}]}, " +
                  "{\"name\": \"Save\"}, {\"name\": \"Buy\"}]}";
        fields += ", \"" + n + "PriceText\": \"UI/" + n + "/Price\", \"" + n + "SaveBtn\": \"UI/" +
                  n + "/Save\", \"" + n + "BuyBtn\": \"UI/" + n + "/Buy\"";
    }
    // The pieces in panels and fields begin with their own comma, so they can only follow an entry
    // that is already there. Save and Buy carry no "active" entry, unlike the panels around them.
    return R"({"name": "UI", "components": [{"type": "Customization", "fields": {
      "cashText": "UI/Cash", "diamondText": "UI/Diamonds", "CarSelectionScreen": "UI/Selection",
      "CustomizationScreen": "UI/Menu", "PaintScreen": "UI/BodyPaint", "TyreScreen": "UI/Wheel",
      "RimScreen": "UI/Rim", "SkinScreen": "UI/Vinyl", "SpoilerScreen": "UI/Spoiler",
      "SkooperScreen": "UI/Skooper", "LiscenceScreen": "UI/Liscence",
      "spoilerBtn": "UI/Menu/SpoilerBtn", "spoilerEnabled": "on.png", "spoilerDisbaled": "off.png",
      "skooperBtn": "UI/Menu/SkooperBtn", "skooperEnabled": "on.png", "skooperDisbaled": "off.png")" +
           fields + R"(}}], "children": [
      {"name": "Cash", "components": [{"type": "Text"}]},
      {"name": "Diamonds", "components": [{"type": "Text"}]},
      {"name": "Selection"},
      {"name": "Menu", "children": [
        {"name": "SpoilerBtn", "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "SkooperBtn", "components": [{"type": "Image"}, {"type": "Button"}]}]})" +
           panels + "]}";
}

// Car 0 takes both parts, car 1 only a spoiler, car 2 neither.
std::string Garage() {
    // The garage object stands beside "Cars", not above it, so it names the cars by their path
    // from the root of the scene.
    return std::string(
               R"({"objects": [{"name": "Wallet", "components": [{"type": "GameCenter"}]}, )") +
           kManagers + ", " + R"({"name": "Cars", "children": [)" + Car("A", true, true) + ", " +
           Car("B", true, false) + ", " + Car("C", false, false) + "]}, " +
           R"({"name": "Garage", "components": [{"type": "VehicleSelection", "fields": {
             "Cars": ["Cars/A", "Cars/B", "Cars/C"], "Price": [0, 0, 0]}}]}, )" +
           Ui() + "]}";
}

// The same cars under the city's hub, with no garage.
std::string Gameplay() {
    // Here the cars are children of the object that lists them, hence the "./" paths. In the tests
    // they are found under "Play/" instead of "Cars/".
    return std::string(
               R"({"objects": [{"name": "Wallet", "components": [{"type": "GameCenter"}]}, )") +
           kManagers + ", " + R"({"name": "Play", "components": [{"type": "GameplayManager",
             "fields": {"Cars": ["./A", "./B", "./C"]}}], "children": [)" +
           Car("A", true, true) + ", " + Car("B", true, false) + ", " + Car("C", false, false) +
           "]}]}";
}

// The order must match the Cars lists in the scenes, because the garage's carindex is used to
// index this array.
const char* const kCars[3] = {"A", "B", "C"};

// Indexed by the value of the category, so the names must stand in the order in which ItemCategory
// declares them.
const char* PanelOf(ItemCategory c) {
    static const char* const names[] = {"BodyPaint", "Wheel",   "Rim",     "Vinyl",
                                        "Spoiler",   "Skooper", "Liscence"};
    return names[static_cast<int>(c)];
}

class CustomizationTest : public ::testing::Test {
  protected:
    // Only writes the scenes. Loading is left to the test, which may first need to put saved
    // choices in the store.
    CustomizationTest() {
        game.WriteScene("Garage", Garage());
        game.WriteScene("City", Gameplay());
    }
    void OpenGarage() { game.Load("Garage"); }
    // Shows garage car `car` as browsing does: the old one off, the new one enabled.
    void Show(int car) {
        // The old index is used to switch off the old car before it is overwritten. The new index
        // must be set before the new car is enabled, because enabling applies the saved look of
        // the car that carindex names; the other way round, the car would be dressed from the
        // previous car's keys.
        VehicleSelection& g = *VehicleSelection::instance.get();
        game.engine().Find(std::string("Cars/") + kCars[g.carindex])->SetActive(false);
        g.carindex = car;
        game.engine().Find(std::string("Cars/") + kCars[car])->SetActive(true);
    }
    // The path must exist. Inactive objects are found too, which the hidden cars and panels depend
    // on.
    GameObject& at(const std::string& path) { return *game.engine().Find(path); }
    // Reads the object's own flag, not that of its parents, so a Save button counts as shown even
    // while its panel is closed. The tests use this to check buttons without opening the panel.
    bool shown(const std::string& path) { return at(path).activeSelf(); }
    MeshRenderer& body(const std::string& car) {
        return *at(car + "/Body").GetComponent<MeshRenderer>();
    }
    // Which of a car's n objects named prefix0.. are shown, as "0110".
    std::string Shown(const std::string& car, const std::string& prefix, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += shown(car + "/" + prefix + std::to_string(i)) ? '1' : '0';
        return s;
    }
    // One group per wheel: "010 010 010 010" means that rim 1 alone is shown on all four.
    std::string Rims(const std::string& car) {
        std::string all;
        for (int w = 0; w < 4; ++w)
            all += (w ? " " : "") + Shown(car + "/W" + std::to_string(w), "R", 3);
        return all;
    }
    // Looked up on each call, because loading the garage again inside a test replaces the screen.
    Customization& screen() { return *Customization::instance.get(); }
    // The saved balance, not the text of the label, which may lag behind it.
    int cash() { return game.store().ReadInt("CashValue"); }
    test::TestGame game;
};

// Every category shares one purchase shape: the item's ownership key, the car's choice key and
// the balance, all or nothing.
TEST_F(CustomizationTest, BuyingOwnsTheItemForEveryCarAndSavesItOnTheShownCarOnly) {
    // The member pointers let one body drive the seven categories. Both key names get a number in
    // front: buying rim 1 on car 0 writes 1RimLockedIndex for the item and 0RimValue for the car.
    struct Case {
        ItemCategory category;
        void (Customization::*set)(int);
        void (Customization::*buy)();
        const char* ownership;
        const char* value;
        const char* panel = nullptr;
    } cases[] = {
        {ItemCategory::BodyPaint, &Customization::SetBodyPaint, &Customization::BuyBodyPaint,
         "BodyPaintLockedIndex", "BodyPaint"},
        {ItemCategory::Wheel, &Customization::SetWheel, &Customization::BuyWheel,
         "WheelLockedIndex", "WheelTextureValue"},
        {ItemCategory::Rim, &Customization::SetRim, &Customization::BuyRim, "RimLockedIndex",
         "RimValue"},
        {ItemCategory::Vinyl, &Customization::SetVinyl, &Customization::BuyVinyl,
         "VinylLockedIndex", "VinylTextureValue"},
        {ItemCategory::Spoiler, &Customization::SetSpoiler, &Customization::BuySpoiler,
         "SpoilerLockedIndex", "SpoilerValue"},
        {ItemCategory::Skooper, &Customization::SetSkooper, &Customization::BuySkooper,
         "SkooperLockedIndex", "SkooperValue"},
        {ItemCategory::Liscence, &Customization::SetLiscence, &Customization::BuyLiscence,
         "LiscenceLockedIndex", "LiscenceValue"},
    };
    // Loading again brings back a fresh screen with car 0 shown, but the store keeps what earlier
    // rows wrote. The rows stay apart because their keys differ and the cash is set before each
    // purchase.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        OpenGarage();
        const std::string own = std::string("1") + c.ownership, mine = std::string("0") + c.value;
        (screen().*c.set)(1);  // item 1 costs 100 in every table
        const std::string panel = std::string("UI/") + PanelOf(c.category);
        EXPECT_TRUE(shown(panel + "/Buy"));
        EXPECT_FALSE(shown(panel + "/Save"));
        EXPECT_EQ(at(panel + "/Price").GetComponent<Text>()->text, "Price: 100");
        // One short of the price: nothing at all.
        game.store().WriteInt("CashValue", 99);
        (screen().*c.buy)();
        EXPECT_EQ(cash(), 99);
        // A refused purchase must leave neither key behind: an ownership key alone would give the
        // item away, and a choice key alone would put an unpaid item on the car.
        EXPECT_FALSE(game.store().Contains(own));
        EXPECT_FALSE(game.store().Contains(mine));
        // Exactly the price: owned, paid to 0, saved on car 0 only.
        game.store().WriteInt("CashValue", 100);
        (screen().*c.buy)();
        EXPECT_EQ(cash(), 0);
        EXPECT_TRUE(shown(panel + "/Save"));
        EXPECT_FALSE(shown(panel + "/Buy"));
        EXPECT_EQ(game.store().ReadInt(own), 1);
        EXPECT_EQ(game.store().ReadInt(mine), 1);
        // This is car 1's choice key. The purchase made the item available to car 1 but must not
        // change what that car wears.
        EXPECT_FALSE(game.store().Contains(std::string("1") + c.value));
        // The item shows Save on another car too.
        Show(1);
        (screen().*c.set)(1);
        // The ownership key names no car, so what car 0 paid for is offered to car 1 without a
        // second price.
        EXPECT_TRUE(shown(panel + "/Save"));
        EXPECT_FALSE(shown(panel + "/Buy"));
    }
}

TEST_F(CustomizationTest, ItemZeroIsFreeForPaintTyresAndRimsOnlyEvenAfterItsKeyWasDeleted) {
    // Stored as 0 before the load, not as the 1 that a purchase writes. Item 0 of these three
    // categories must come up as owned all the same.
    for (const char* k : {"0BodyPaintLockedIndex", "0WheelLockedIndex", "0RimLockedIndex"})
        game.store().WriteInt(k, 0);
    OpenGarage();
    game.engine().Tick(0);
    // The first price is 0 in the paint, tyre and rim tables and 50 in the other four, which gives
    // the two label texts expected below.
    struct Case {
        void (Customization::*set)(int);
        const char* panel;
        bool free;
    } cases[] = {{&Customization::SetBodyPaint, "BodyPaint", true},
                 {&Customization::SetWheel, "Wheel", true},
                 {&Customization::SetRim, "Rim", true},
                 {&Customization::SetVinyl, "Vinyl", false},
                 {&Customization::SetSpoiler, "Spoiler", false},
                 {&Customization::SetSkooper, "Skooper", false},
                 {&Customization::SetLiscence, "Liscence", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        (screen().*c.set)(0);
        EXPECT_EQ(shown(std::string("UI/") + c.panel + "/Save"), c.free);
        EXPECT_EQ(shown(std::string("UI/") + c.panel + "/Buy"), !c.free);
        EXPECT_EQ(at(std::string("UI/") + c.panel + "/Price").GetComponent<Text>()->text,
                  c.free ? "Price: 0" : "Price: 50");
    }
}

// Whatever a stored choice holds, a car shows an item of the table: a value beyond it or below 0
// reads as the category's default and stays stored as it was.
TEST_F(CustomizationTest, AStoredIndexOutsideTheTablesShowsTheDefaultAndIsKept) {
    // 4 is one past the end of the longest tables, paints and spoilers; 99 is far beyond them, and
    // -1 lies below.
    for (int bad : {4, 99, -1}) {
        SCOPED_TRACE(bad);
        for (const char* k : {"0BodyPaint", "0WheelTextureValue", "0RimValue", "0VinylTextureValue",
                              "0SpoilerValue", "0SkooperValue", "0LiscenceValue"})
            game.store().WriteInt(k, bad);
        OpenGarage();
        // Asked for explicitly, so that the stored plate index is read here as well and has to
        // fall back to plate 0.
        screen().ReadLiscenceData();
        EXPECT_EQ(body("Cars/A").color, (Color{0.5f, 0.5f, 0.5f, 1}));  // the default colour
        EXPECT_TRUE(body("Cars/A").baseMap().empty());                  // no vinyl
        EXPECT_EQ(at("Cars/A/W0/Tyre").GetComponent<MeshRenderer>()->baseMap().path, "t0.png");
        EXPECT_EQ(Rims("Cars/A"), "100 100 100 100");
        EXPECT_EQ(Shown("Cars/A", "S", 4), "0000");
        EXPECT_EQ(Shown("Cars/A", "K", 3), "000");
        EXPECT_EQ(Shown("Cars/A", "P", 3), "100");
        // Falling back is only a matter of display: the read must not write a corrected index over
        // the stored one.
        EXPECT_EQ(game.store().ReadInt("0SpoilerValue"), bad);
        EXPECT_EQ(game.store().ReadInt("0VinylTextureValue"), bad);
    }
}

TEST_F(CustomizationTest, AVinylTintsTheBodyWithPaintZeroAndRemovingItBringsTheSavedPaintBack) {
    game.store().WriteInt("0BodyPaint", 1);
    game.store().WriteInt("0VinylTextureValue", 0);  // vinyl 0 is a vinyl
    game.store().WriteInt("1VinylTextureValue", 1);
    OpenGarage();
    // White is paint 0. The saved paint 1 is red and stays out of sight while the vinyl is on.
    EXPECT_EQ(body("Cars/A").color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(body("Cars/A").baseMap().path, "v0.png");
    // A paint saved under a vinyl is stored and shows once the vinyl goes.
    screen().SetBodyPaint(2);
    screen().SaveBodyPaint();
    EXPECT_EQ(game.store().ReadInt("0BodyPaint"), 2);
    // Reading the paint again must still give white: paint 2 is in the store now, but the car's
    // vinyl key is there too and takes precedence.
    screen().ReadBodyPaintData();
    EXPECT_EQ(body("Cars/A").color, (Color{1, 1, 1, 1}));
    screen().RemoveVinyl();
    EXPECT_FALSE(game.store().Contains("0VinylTextureValue"));
    EXPECT_TRUE(body("Cars/A").baseMap().empty());
    // Green is paint 2, the one saved under the vinyl, not the red that was saved when the garage
    // opened.
    EXPECT_EQ(body("Cars/A").color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(body("Cars/A").metallic, 1.0f);  // paint 2 is metallic
    // With no paint saved, removing shows the default colour; car 1 keeps its vinyl key.
    Show(2);
    // Only a preview, with nothing stored for car 2, yet it tints the body white just as a saved
    // vinyl does.
    screen().SetVinyl(1);
    EXPECT_EQ(body("Cars/C").color, (Color{1, 1, 1, 1}));
    screen().RemoveVinyl();
    // No 2BodyPaint key exists, so the car goes back to its own DefaultColor and not to paint 0.
    EXPECT_EQ(body("Cars/C").color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(game.store().ReadInt("1VinylTextureValue"), 1);
}

TEST_F(CustomizationTest, ARemovalMakesTheNextSaveWriteNothingButNotTheOneAfter) {
    game.store().WriteInt("CashValue", 1000);
    game.store().WriteInt("0SpoilerValue", 0);
    // Spoiler 2 counts as owned from the start, so it can be saved below without spending any of
    // the cash.
    game.store().WriteInt("2SpoilerLockedIndex", 1);
    OpenGarage();
    EXPECT_EQ(Shown("Cars/A", "S", 4), "1000");
    screen().RemoveSpoiler();
    EXPECT_EQ(Shown("Cars/A", "S", 4), "0000");
    EXPECT_FALSE(game.store().Contains("0SpoilerValue"));
    // With the spoiler gone no item is selected, so there is nothing to save or to buy.
    EXPECT_FALSE(shown("UI/Spoiler/Save"));
    EXPECT_FALSE(shown("UI/Spoiler/Buy"));
    screen().SetSpoiler(2);
    screen().SaveSpoiler();
    // The removal leaves a mark that the next save uses up instead of storing. The first
    // SaveSpoiler therefore writes nothing, and the second stores spoiler 2.
    EXPECT_FALSE(game.store().Contains("0SpoilerValue"));
    screen().SaveSpoiler();
    EXPECT_EQ(game.store().ReadInt("0SpoilerValue"), 2);
    // The same through a purchase: paid and owned, the key still absent, Save then stores it.
    screen().RemoveSpoiler();
    screen().SetSpoiler(3);
    screen().BuySpoiler();
    // Spoiler 3 costs 400, so 1000 becomes 600. Saving spoiler 2 earlier cost nothing.
    EXPECT_EQ(cash(), 600);
    EXPECT_EQ(game.store().ReadInt("3SpoilerLockedIndex"), 1);
    // The save that is part of the purchase is the one that uses up the mark. Payment and
    // ownership are not affected by it.
    EXPECT_FALSE(game.store().Contains("0SpoilerValue"));
    EXPECT_TRUE(shown("UI/Spoiler/Save"));
    screen().SaveSpoiler();
    EXPECT_EQ(game.store().ReadInt("0SpoilerValue"), 3);
}

// A preview does not clear a whole row of parts, except for plates. It hides the saved item, the
// item previewed before and item 0, then shows the new one, which is enough as long as nothing
// else was left shown.
TEST_F(CustomizationTest, PreviewsHideOnlyTheSavedThePreviousAndTheFirstItem) {
    game.store().WriteInt("0RimValue", 1);
    game.store().WriteInt("0SpoilerValue", 0);
    OpenGarage();
    EXPECT_EQ(Rims("Cars/A"), "010 010 010 010");
    screen().SetRim(2);
    EXPECT_EQ(Rims("Cars/A"), "001 001 001 001");
    // Left unsaved, the next Read puts the saved rim back.
    screen().ReadRimData();
    EXPECT_EQ(Rims("Cars/A"), "010 010 010 010");
    screen().SetSpoiler(1);
    screen().SetSpoiler(3);
    // Spoiler 0 is the saved one and 1 was the previous preview. Were either left alone, the
    // result would be "1001" or "0101".
    EXPECT_EQ(Shown("Cars/A", "S", 4), "0001");
    // Plates: the preview hides every plate first.
    screen().SetLiscence(2);
    EXPECT_EQ(Shown("Cars/A", "P", 3), "001");
}

// The tyre texture belongs to no single car: setting it changes the cars that are hidden as well,
// so the shown car's tyres depend on the last read or preview.
TEST_F(CustomizationTest, TheTyreTextureIsOneSharedLookThatTheLastReadOrPreviewSets) {
    game.store().WriteInt("1WheelTextureValue", 2);
    OpenGarage();
    // Reads wheel 3, the last of the four, so a change that reached only the first wheel would be
    // noticed.
    auto tyre = [&](const char* car) {
        return at(std::string("Cars/") + car + "/W3/Tyre")
            .GetComponent<MeshRenderer>()
            ->baseMap()
            .path;
    };
    EXPECT_EQ(tyre("A"), "t0.png");
    screen().SetWheel(1);
    EXPECT_EQ(tyre("A"), "t1.png");
    EXPECT_EQ(tyre("C"), "t1.png");
    Show(1);
    // Car 1 read its saved tyre 2 when it was enabled, and car 0, now hidden, changed with it. The
    // preview of tyre 1 is gone.
    EXPECT_EQ(tyre("A"), "t2.png");
    EXPECT_EQ(tyre("B"), "t2.png");
}

TEST_F(CustomizationTest, BrowsingAppliesEachCarsOwnLookAndDropsAnUnsavedPreview) {
    game.store().WriteInt("1BodyPaint", 3);
    game.store().WriteInt("1SpoilerValue", 2);
    OpenGarage();
    // Neither preview is saved, so car 0 still has no paint or spoiler key when it is shown again.
    screen().SetBodyPaint(1);
    screen().SetSpoiler(1);
    Show(1);
    EXPECT_EQ(body("Cars/B").color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(Shown("Cars/B", "S", 4), "0010");
    Show(0);
    // Enabling car 0 reads its keys afresh, finds none, and gives the default colour and no
    // spoiler in place of the previews.
    EXPECT_EQ(body("Cars/A").color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(Shown("Cars/A", "S", 4), "0000");
}

// Outside the garage the managers act on the gameplay car at "SelectedCar", and the plate keeps
// the template's.
TEST_F(CustomizationTest, AGameplayCarGetsItsSavedLookWhenEnabledExceptThePlate) {
    // The selected car's index becomes the number in front of the choice keys, so keys beginning
    // with 1 apply here and the spoiler stored for car 0 must not.
    game.store().WriteInt("SelectedCar", 1);
    game.store().WriteInt("1BodyPaint", 2);
    game.store().WriteInt("1RimValue", 1);
    game.store().WriteInt("1WheelTextureValue", 2);
    game.store().WriteInt("1LiscenceValue", 2);
    game.store().WriteInt("0SpoilerValue", 1);  // another car's choice
    game.Load("City");
    EXPECT_TRUE(shown("Play/B"));
    EXPECT_EQ(body("Play/B").color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(Rims("Play/B"), "010 010 010 010");
    EXPECT_EQ(at("Play/B/W0/Tyre").GetComponent<MeshRenderer>()->baseMap().path, "t2.png");
    EXPECT_EQ(Shown("Play/B", "S", 4), "0000");
    // Plate 2 is stored for this car, yet plate 0 stays as the scene built it.
    EXPECT_EQ(Shown("Play/B", "P", 3), "100");
    // Car A was never enabled, so not even its grey DefaultColor was applied; this is the
    // renderer's own white.
    EXPECT_EQ(body("Play/A").color, (Color{1, 1, 1, 1}));  // untouched template
}

// The hub drives car 0 when "SelectedCar" names no car; that car gets car 0's look, and no key
// with a negative index is ever formed.
TEST_F(CustomizationTest, AGameplaySelectedCarOutsideTheListLooksLikeCarZero) {
    // 3 is one past the last of the three cars, and -2 lies below the first.
    for (int selected : {3, -2}) {
        SCOPED_TRACE(selected);
        // Cleared on each pass, so that the check at the end sees only what this load logged.
        Log::Clear();
        game.store().WriteInt("SelectedCar", selected);
        game.store().WriteInt("0BodyPaint", 3);
        game.store().WriteInt("0SkooperValue", 2);
        game.Load("City");
        EXPECT_TRUE(shown("Play/A"));
        EXPECT_EQ(body("Play/A").color, (Color{0, 0, 1, 1}));
        EXPECT_EQ(Shown("Play/A", "K", 3), "001");
        EXPECT_FALSE(Log::Contains("error:"));
    }
}

TEST_F(CustomizationTest, WithNeitherGarageNorGameplayEveryReadLeavesTheCarAsItIs) {
    game.store().WriteInt("0BodyPaint", 1);
    game.store().WriteInt("0RimValue", 2);
    game.store().WriteInt("0SpoilerValue", 1);
    // A scene with the managers and one car, but no garage or gameplay hub to say which car is the
    // current one.
    game.WriteScene(
        "Stunts", std::string(R"({"objects": [)") + kManagers + ", " + Car("A", true, true) + "]}");
    game.Load("Stunts");
    // Like the part models, which hold every spoiler and scoop shown.
    for (int i = 0; i < 4; ++i) at("A/S" + std::to_string(i)).SetActive(true);
    // The parts are switched on before the car is enabled, so finding them hidden afterwards shows
    // that enabling the car did it.
    for (int i = 0; i < 3; ++i) at("A/K" + std::to_string(i)).SetActive(true);
    at("A").SetActive(true);
    // The car's own bare look: its default colour (not paint 1), no spoiler and no scoop.
    EXPECT_EQ(body("A").color, (Color{0.5f, 0.5f, 0.5f, 1}));
    // Rim 2 is stored for car 0 but is not applied, because without a garage or a hub there is no
    // car index to read it for. The rims stay as the scene built them.
    EXPECT_EQ(Rims("A"), "100 100 100 100");
    EXPECT_EQ(Shown("A", "S", 4), "0000");
    EXPECT_EQ(Shown("A", "K", 3), "000");
    EXPECT_EQ(Shown("A", "P", 3), "100");
}

// Items are paid in cash alone: diamonds, however many, neither buy one nor are spent on one.
TEST_F(CustomizationTest, TooLittleCashSpendsNothingAndDiamondsAreNeverSpent) {
    // One short of the 500 that paint 3 costs, with far more diamonds than that beside it.
    game.store().WriteInt("CashValue", 499);
    game.store().WriteInt("DiamondValue", 5000);
    OpenGarage();
    screen().SetBodyPaint(3);
    EXPECT_EQ(at("UI/BodyPaint/Price").GetComponent<Text>()->text, "Price: 500");
    screen().BuyBodyPaint();
    EXPECT_EQ(game.store().ReadInt("DiamondValue"), 5000);
    EXPECT_EQ(cash(), 499);
    EXPECT_FALSE(game.store().Contains("3BodyPaintLockedIndex"));
    game.store().WriteInt("CashValue", 50000);
    screen().BuyBodyPaint();
    EXPECT_EQ(game.store().ReadInt("DiamondValue"), 5000);
    // 50000 less the price of 500.
    EXPECT_EQ(cash(), 49500);
    // A purchase also saves the item as the shown car's choice, without a separate Save.
    EXPECT_EQ(game.store().ReadInt("0BodyPaint"), 3);
    // A negative price in the scene data is no way to earn money.
    PaintManager::instance->price[1] = -100;
    screen().SetBodyPaint(1);
    screen().BuyBodyPaint();
    // Taking away a price of -100 would raise the balance to 49600. The purchase is refused as a
    // whole, so no ownership key is written either.
    EXPECT_EQ(cash(), 49500);
    EXPECT_FALSE(game.store().Contains("1BodyPaintLockedIndex"));
}

TEST_F(CustomizationTest, TheScreenOpensPanelsWithNeitherControlExceptPlatesAndGreysMissingParts) {
    game.store().WriteInt("CashValue", 1234567);
    OpenGarage();
    // The label is read only after a frame has run, with the balance grouped in thousands.
    game.engine().Tick(1.0 / 60);
    EXPECT_EQ(at("UI/Cash").GetComponent<Text>()->text, "1,234,567");
    EXPECT_TRUE(shown("UI/Selection"));
    EXPECT_FALSE(shown("UI/Menu"));
    screen().CustomizationBtn();
    EXPECT_FALSE(shown("UI/Selection"));
    // Car 0 takes both parts, so the button can be pressed.
    EXPECT_TRUE(at("UI/Menu/SpoilerBtn").GetComponent<Button>()->interactable);
    // Previewing plate 1, which is not owned, brings up its Buy button. Closing the panel leaves
    // that button as it is, and the plate panel is opened again further down to show it.
    screen().LiscenceBtn();
    screen().SetLiscence(1);
    screen().LiscenceBackBtn();
    screen().PaintBtn();
    // The scene builds Save and Buy active, so it is opening the paint panel that hides them until
    // an item is picked.
    EXPECT_FALSE(shown("UI/BodyPaint/Save"));
    EXPECT_FALSE(shown("UI/BodyPaint/Buy"));
    screen().PaintBackBtn();
    screen().LiscenceBtn();
    EXPECT_TRUE(shown("UI/Liscence/Buy"));  // the last preview's control stays
    screen().LiscenceBackBtn();
    screen().CustomizationBackBtn();
    EXPECT_TRUE(shown("UI/Selection"));
    // Car 2 takes neither part. The menu is opened again afterwards, as the two buttons are
    // checked against the car shown at that moment.
    Show(2);
    screen().CustomizationBtn();
    for (const char* b : {"UI/Menu/SpoilerBtn", "UI/Menu/SkooperBtn"}) {
        EXPECT_FALSE(at(b).GetComponent<Button>()->interactable);
        EXPECT_EQ(at(b).GetComponent<Image>()->sprite.path, "off.png");
    }
    // Nor do its parts preview on it.
    screen().SpoilerBtn();
    screen().SetSpoiler(0);
    // Spoiler 0 costs 50 and is not owned, so on a car that takes spoilers this preview would have
    // brought up Buy.
    EXPECT_FALSE(shown("UI/Spoiler/Buy"));
}

}  // namespace
}  // namespace sc
