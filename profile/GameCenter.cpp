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
    if (infiniteCash) {
        store->WriteInt(CashValue, 100000);
        return;
    }
    if (!store->Contains(CashValue)) store->WriteInt(CashValue, 100);
    if (!store->Contains(DiamondValue)) store->WriteInt(DiamondValue, 10);
}

void GameCenter::AddCash(int value) {
    SaveStore* store = engine().store();
    if (!store) return;
    store->WriteInt(CashValue, keys::AddToBalance(store->ReadInt(CashValue), value));
}

void GameCenter::AddDiamond(int value) {
    SaveStore* store = engine().store();
    if (!store) return;
    store->WriteInt(DiamondValue, keys::AddToBalance(store->ReadInt(DiamondValue), value));
}

}  // namespace sc
