/*
 * Seeds the cash and diamond balances in the store and changes them by reading, adding and writing
 * back, with WriteBalance counting each write.
 */
#include "profile/GameCenter.h"

#include "platform/core/Engine.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"

namespace sc {

void GameCenter::Start() {
    gameCenter.Reset(this);
    engine().DontDestroyOnLoad(gameObject());
    SaveStore* store = engine().store();
    if (!store) return;
    // Taken before the writes below, which would make the key present.
    newPlayer_ = !store->Contains(CashValue);
    // Resets cash to 100000 at each start and returns before diamonds are seeded.
    if (infiniteCash) {
        WriteBalance(CashValue, 100000);
        return;
    }
    if (!store->Contains(CashValue)) WriteBalance(CashValue, 100);
    if (!store->Contains(DiamondValue)) WriteBalance(DiamondValue, 10);
}

void GameCenter::AddCash(int value) {
    SaveStore* store = engine().store();
    if (!store) return;
    WriteBalance(CashValue, keys::AddToBalance(store->ReadInt(CashValue), value));
}

void GameCenter::AddDiamond(int value) {
    SaveStore* store = engine().store();
    if (!store) return;
    WriteBalance(DiamondValue, keys::AddToBalance(store->ReadInt(DiamondValue), value));
}

void GameCenter::WriteBalance(const std::string& key, int value) {
    engine().store()->WriteInt(key, value);
    // A key other than CashValue counts as diamonds.
    Write& w = key == CashValue ? cashWrites_ : diamondWrites_;
    ++w.count;
    w.value = value;
}

}  // namespace sc
