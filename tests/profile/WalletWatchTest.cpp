/*
 * Tests that WalletWatch tells the wallet's own payments from other writes to the balance keys.
 * Each case loads a scene with a GameCenter, builds the watch, changes balances through the wallet
 * or directly in the store, and then calls Check. Check returns an empty string when the wallet
 * accounts for the balances, and otherwise names the key with its old and new value.
 */
#include <gtest/gtest.h>

#include <functional>

#include "profile/GameCenter.h"
#include "profile/WalletWatch.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

TEST(WalletWatchTest, OnlyTheWalletsOwnWritesChangeBalances) {
    struct Case {
        const char* name;
        std::function<void(GameCenter&, SaveStore&)> act;
        const char* seen;  // "" when the change is the wallet's
    } cases[] = {
        {"payments both ways", [](GameCenter& w, SaveStore&) { w.AddCash(-130), w.AddDiamond(4); },
         ""},
        {"a write past the wallet", [](GameCenter&, SaveStore& s) { s.WriteInt("CashValue", 7); },
         "cash (CashValue) went from 100 to 7 with no wallet operation"},
        {"a payment overwritten after it",
         [](GameCenter& w, SaveStore& s) {
             // The payment makes 150, but the direct write replaces it. The report starts from
             // 100, the balance when the watch was built, so a payment does not excuse a later
             // write.
             w.AddCash(50);
             s.WriteInt("CashValue", 5000);
         },
         "cash (CashValue) went from 100 to 5000 with no wallet operation"},
        {"diamonds erased", [](GameCenter&, SaveStore& s) { s.Erase("DiamondValue"); },
         "diamonds (DiamondValue) went from 10 to missing with no wallet operation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestGame game;
        game.WriteScene("W",
                        R"({"objects": [{"name": "W", "components": [{"type": "GameCenter"}]}]})");
        game.Load("W");
        // Built after the load, so the 100 cash and 10 diamonds paid at the start count as its
        // reference.
        WalletWatch watch(game.engine());
        c.act(*GameCenter::gameCenter.get(), game.store());
        EXPECT_EQ(watch.Check(game.engine()), c.seen);
        EXPECT_EQ(watch.Check(game.engine()), "") << "each change is reported once";
    }
}

TEST(WalletWatchTest, RenamedKeysAreWatchedWhereTheWalletPays) {
    test::TestGame game;
    game.WriteScene(
        "W",
        R"({"objects": [{"name": "W", "components": [{"type": "GameCenter", "fields": {"CashValue": "Coins"}}]}]})");
    game.Load("W");
    WalletWatch watch(game.engine());
    game.store().WriteInt("CashValue", 1);  // no longer the wallet's key
    GameCenter::gameCenter->AddCash(3);
    EXPECT_EQ(watch.Check(game.engine()), "");
    // 103 is the 100 paid into Coins at the start plus the 3 added above.
    game.store().WriteInt("Coins", 0);
    EXPECT_EQ(watch.Check(game.engine()),
              "cash (Coins) went from 103 to 0 with no wallet operation");
}

}  // namespace
}  // namespace sc
