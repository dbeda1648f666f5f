/*
 * Checks that the stunt and parking level lists open the right level buttons from the flags in the
 * save store, and that the real menu draws locked levels legibly. The parameterised tests run once
 * for each manager type: they write flags, load a generated menu scene, then compare each button
 * with its lock overlay. Flags are read when the scene starts, so they must be in the store before
 * the load, or the list must be told to check again. The look test uses the game's own menu scene
 * instead and compares screen rectangles.
 */
#include <gtest/gtest.h>

#include <memory>

#include "menu/ParkingLevelManager.h"
#include "menu/StuntsLevelManager.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"
#include "profile/SaveKeys.h"
#include "tests/app/RealGame.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

// A list of `levels` buttons with lock overlays; `locks` overlays listed (default: one each).
std::string List(const std::string& type, int levels, int locks = -1) {
    // A negative count stands for "as many as there are levels", so 0 remains usable for a list
    // with no overlays at all.
    if (locks < 0) locks = levels;
    std::string objects, btns, lockRefs;
    for (int i = 0; i < levels; ++i) {
        // Each level i becomes a root object "Li" with a child "Lock". The child is made even when
        // its overlay is left out of the manager's list, so only the references differ.
        std::string n = std::to_string(i);
        objects += R"(,{"name": "L)" + n +
                   R"(", "components": [{"type": "Button"}], "children": [{"name": "Lock"}]})";
        btns += std::string(i ? "," : "") + "\"L" + n + "\"";
        if (i < locks) lockRefs += std::string(i ? "," : "") + "\"L" + n + "/Lock\"";
    }
    return R"({"objects": [{"name": "List", "components": [{"type": ")" + type +
           R"(", "fields": {"_levelBtns": [)" + btns + R"(], "_lockObjects": [)" + lockRefs +
           "]}}]}" + objects + "]}";
}

// The component type under test.
struct Manager {
    // Written into the scene as the component's type, and compared in prefix() to pick the
    // matching store keys.
    std::string type;
};
// ctest names value-parameterised cases by their printed value (gtest's own names would
// carry the value as a trailing comment), so each case prints as a bare, stable word.
void PrintTo(const Manager& m, std::ostream* os) {
    *os << m.type;
}

// Runs each test against both managers, with a fresh game and store per test. Tests write their
// flags first and call Load() after.
class LevelListTest : public ::testing::TestWithParam<Manager> {
  protected:
    // Reads a level's state from both its button and its overlay, and fails the test if they
    // disagree. Only fit for levels whose overlay is in the manager's list.
    bool open(int i) {
        bool interactable =
            game.engine().Find("L" + std::to_string(i))->GetComponent<Button>()->interactable;
        bool locked = game.engine().Find("L" + std::to_string(i) + "/Lock")->activeSelf();
        EXPECT_NE(interactable, locked) << "level " << i << ": the button and its lock disagree";
        return interactable;
    }
    std::string key(int i) { return keys::IndexBehind(prefix(), i); }
    std::string prefix() {
        return GetParam().type == "StuntsLevelManager"
                   ? std::string(keys::StuntsLevelUnlockedPrefix)
                   : std::string(keys::ParkingLevelUnlockedPrefix);
    }
    // Writes the scene anew and enters it. The store is left alone, so flags written earlier are
    // there when the manager starts.
    void Load(int levels, int locks = -1) {
        game.WriteScene("Menu", List(GetParam().type, levels, locks));
        game.Load("Menu");
    }
    test::TestGame game;
};

TEST_P(LevelListTest, NewInstallOpensLevelZeroOnlyAndStoresItsFlag) {
    Load(8);
    // The store was empty, so this 1 was written by the manager itself as it started.
    EXPECT_EQ(game.store().ReadInt(key(0)), 1);
    EXPECT_TRUE(open(0));
    for (int i = 1; i < 8; ++i) EXPECT_FALSE(open(i)) << i;
}

TEST_P(LevelListTest, FlagsAreIndependentAndOnlyExactlyOneOpens) {
    game.store().WriteInt(key(3), 1);
    // 2 and -1 would pass a plain non-zero test; neither may open its level.
    game.store().WriteInt(key(4), 2);
    game.store().WriteInt(key(5), -1);
    game.store().WriteInt(key(20), 1);  // past the last level: no effect, no fault
    Load(8);
    EXPECT_TRUE(open(0));
    EXPECT_FALSE(open(2));
    EXPECT_TRUE(open(3));
    EXPECT_FALSE(open(4));
    EXPECT_FALSE(open(5));
}

TEST_P(LevelListTest, LevelZeroOpensWhateverItsStoredFlagHolds) {
    // The same game and store serve all three rounds, so each write replaces the 1 that the round
    // before left behind.
    for (int stored : {0, 2, -1}) {
        game.store().WriteInt(key(0), stored);
        Load(2);
        EXPECT_TRUE(open(0)) << "stored " << stored;
        EXPECT_EQ(game.store().ReadInt(key(0)), 1) << "stored " << stored;
        EXPECT_FALSE(open(1)) << "stored " << stored;
    }
}

TEST_P(LevelListTest, CheckLevelsRefreshesFromTheStore) {
    Load(4);
    EXPECT_FALSE(open(1));
    game.store().WriteInt(key(1), 1);
    EXPECT_FALSE(open(1));  // decided when the menu started
    // Fetched by the type the two managers share, so one test body serves both.
    game.engine().Find("List")->GetComponent<LevelUnlockList>()->CheckLevels();
    EXPECT_TRUE(open(1));
}

TEST_P(LevelListTest, FewerOverlaysThanButtonsStillSetsEveryButton) {
    game.store().WriteInt(key(2), 1);
    Load(3, 1);
    // open() would not do here. Level 2 is unlocked, but its overlay is not in the list and stays
    // active, so the button and the lock would disagree.
    auto interactable = [&](int i) {
        return game.engine().Find("L" + std::to_string(i))->GetComponent<Button>()->interactable;
    };
    EXPECT_TRUE(interactable(0));
    EXPECT_FALSE(interactable(1));
    EXPECT_TRUE(interactable(2));
}

INSTANTIATE_TEST_SUITE_P(Both, LevelListTest,
                         ::testing::Values(Manager{"StuntsLevelManager"},
                                           Manager{"ParkingLevelManager"}));

// The menu's own lists: a locked level shows its number, dimmed, with the padlock beside it.
TEST(LevelListLook, ALockedLevelShowsItsNumberAndThePadlockBesideIt) {
    test::RealGame game;
    Engine& engine = game.engine;
    test::EnterScene(engine, "MainMenu");
    engine.Tick(1.0 / 60);
    // Level 0 is left out since it is open and shows no lock; levels 1 to 7 of both lists are
    // checked.
    for (const char* list : {"Canvas/StuntLevels/Grid/Level", "Canvas/ParkingLevels/Grid/Level"})
        for (int i = 1; i < 8; ++i) {
            const std::string tile = list + std::to_string(i);
            SCOPED_TRACE(tile);
            GameObject& lock = *engine.Find(tile + "/Lock");
            ASSERT_TRUE(lock.activeSelf());  // a new install opens level 0 only
            // The shade lets the number through.
            EXPECT_LE(lock.GetComponent<Image>()->color.a, 0.6f);
            GameObject& number = *engine.Find(tile + "/Number");
            const Text& digits = *number.GetComponent<Text>();
            // The glyphs' box: about 0.6 of the size a digit across, the size high, centred.
            const render::Rect box = layout::ScreenRect(number, engine.screenSize);
            const float scale = layout::ScaleOf(number, engine.screenSize);
            // For example, one digit at size 40 and scale 1 gives a box 24 wide and 40 high; in a
            // tile 100 wide it starts 38 from the left edge. Two digits double the width.
            const float w = 0.6f * digits.fontSize * scale * static_cast<float>(digits.text.size());
            const float h = digits.fontSize * scale;
            const render::Rect glyphs{box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
            const render::Rect padlock =
                layout::ScreenRect(*engine.Find(tile + "/Lock/Padlock"), engine.screenSize);
            // Two rectangles are apart when one ends before the other begins on either axis. Edges
            // that just touch count as apart.
            const bool apart =
                padlock.x >= glyphs.x + glyphs.w || glyphs.x >= padlock.x + padlock.w ||
                padlock.y >= glyphs.y + glyphs.h || glyphs.y >= padlock.y + padlock.h;
            EXPECT_TRUE(apart) << "the padlock covers the number " << digits.text;
        }
}

TEST(LevelListPrefix, TheTwinsDifferOnlyInTheirKeys) {
    // The managers are built bare, with no scene or engine, as the prefix needs neither. The full
    // strings are spelled out because they name saved data: a changed prefix would lose the
    // unlocks players already have.
    EXPECT_EQ(StuntsLevelManager().prefix(), "StuntsLevelUnlocked_");
    EXPECT_EQ(ParkingLevelManager().prefix(), "ParkingLevelUnlocked_");
}

}  // namespace
}  // namespace sc
