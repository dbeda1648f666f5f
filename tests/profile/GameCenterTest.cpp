/*
 * Checks the wallet component against the save store, and the helpers that build save keys. Each
 * wallet test makes its own TestGame, then StartWallet writes a scene holding the component, loads
 * it and hands back the running instance. The starting balances are settled during that load, so a
 * test that needs earlier balances stores them first. Results are read back from the store by key,
 * because that is where the adders put them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "profile/GameCenter.h"
#include "profile/SaveKeys.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

// Returns the instance that the load left in GameCenter::gameCenter. Balances meant to exist
// beforehand must be stored before this call, because the load is what pays the starting amounts.
GameCenter& StartWallet(test::TestGame& game, bool infinite) {
    game.WriteScene(
        "W",
        R"({"objects": [{"name": "Wallet", "components": [{"type": "GameCenter", "fields": {"infiniteCash": )" +
            std::string(infinite ? "true" : "false") + "}}]}]}");
    game.Load("W");
    return *GameCenter::gameCenter.get();
}

TEST(GameCenterTest, StartingBalances) {
    struct Case {
        const char* name;
        bool infinite;
        std::optional<int> cash, diamonds;  // stored before the start; nullopt = missing
        int cashAfter;
        std::optional<int> diamondsAfter;
    } cases[] = {
        {"new install", false, {}, {}, 100, 10},
        {"zero cash stays zero", false, 0, 3, 0, 3},
        {"existing balances untouched", false, 5000, 42, 5000, 42},
        {"infinite cash over a larger balance", true, 250000, {}, 100000, {}},
        {"infinite cash on a new install leaves diamonds missing", true, {}, {}, 100000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestGame game;
        // An empty optional skips the write, which keeps a missing key distinct from a stored 0:
        // without infinite cash, a missing balance becomes 100 and a stored 0 stays 0.
        if (c.cash) game.store().WriteInt("CashValue", *c.cash);
        if (c.diamonds) game.store().WriteInt("DiamondValue", *c.diamonds);
        EXPECT_EQ(game.store().ReadInt("CashValue"),
                  c.cash.value_or(0));  // nothing paid before the start
        StartWallet(game, c.infinite);
        EXPECT_EQ(game.store().ReadInt("CashValue"), c.cashAfter);
        // ReadInt gives 0 for a missing key, so Contains is what tells missing diamonds from a
        // balance of 0.
        EXPECT_EQ(game.store().Contains("DiamondValue"), c.diamondsAfter.has_value());
        if (c.diamondsAfter) {
            EXPECT_EQ(game.store().ReadInt("DiamondValue"), *c.diamondsAfter);
        }
    }
}

TEST(GameCenterTest, AddersReadAddWriteWithoutLowerBound) {
    test::TestGame game;
    GameCenter& wallet = StartWallet(game, false);
    game.store().WriteInt("CashValue", 20);
    wallet.AddCash(-50);
    EXPECT_EQ(game.store().ReadInt("CashValue"), -30);
    wallet.AddDiamond(7);
    // The 10 diamonds paid at the start plus 7.
    EXPECT_EQ(game.store().ReadInt("DiamondValue"), 17);
    // Renamed keys are where the adders pay.
    wallet.CashValue = "OtherCash";
    wallet.AddCash(5);
    EXPECT_EQ(game.store().ReadInt("OtherCash"), 5);
    // A stored 32-bit balance stops at its limit instead of wrapping to a negative one.
    game.store().WriteInt("CashValue", 2147483600);
    wallet.CashValue = "CashValue";
    // The balance is 47 below the 32-bit limit, so adding 1000 has to stop there.
    wallet.AddCash(1000);
    EXPECT_EQ(game.store().ReadInt("CashValue"), 2147483647);
}

TEST(GameCenterTest, SurvivesSceneLoadsAndIsTheInstance) {
    test::TestGame game;
    GameCenter& wallet = StartWallet(game, false);
    game.WriteScene("Other", R"({"objects": [{"name": "X"}]})");
    game.Load("Other");
    EXPECT_EQ(GameCenter::gameCenter.get(), &wallet);
    EXPECT_NE(game.engine().persistentScene().Find("Wallet"), nullptr);
}

TEST(SaveKeysTest, CompositeKeys) {
    struct Case {
        std::string built, expected;
    } cases[] = {
        {keys::Car(3), "Car3"},
        {keys::StuntsLevelUnlocked(5), "StuntsLevelUnlocked_5"},
        {keys::ParkingLevelUnlocked(0), "ParkingLevelUnlocked_0"},
        {keys::IndexInFront(2, "BodyPaintLockedIndex"), "2BodyPaintLockedIndex"},
        {keys::IndexInFront(3, "BodyPaint"), "3BodyPaint"},
        {keys::IndexInFront(12, "SpoilerValue"), "12SpoilerValue"},
    };
    for (auto& c : cases) EXPECT_EQ(c.built, c.expected);
    Log::SetEcho(false);
    EXPECT_EQ(keys::Car(-1), "");  // no sign in a key: a negative index builds none
    Log::SetEcho(true);
    EXPECT_TRUE(keys::IsSet(1));
    // A flag is set at 1, not at any nonzero value.
    EXPECT_FALSE(keys::IsSet(2));
    EXPECT_FALSE(keys::IsSet(0));
}

}  // namespace
}  // namespace sc
