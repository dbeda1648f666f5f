#include "profile/GameCenter.h"

#include "platform/core/Engine.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"

namespace sc {

void GameCenter::Reflect(TypeBuilder<GameCenter>& t) {
    t.field("infiniteCash", &GameCenter::infiniteCash)
        .field("CashValue", &GameCenter::CashValue)
        .field("DiamondValue", &GameCenter::DiamondValue)
        .field("BodyPaintLockedIndex", &GameCenter::BodyPaintLockedIndex)
        .field("BodyPaintValue", &GameCenter::BodyPaintValue)
        .field("WheelLockedIndex", &GameCenter::WheelLockedIndex)
        .field("WheelTextureValue", &GameCenter::WheelTextureValue)
        .field("VinylLockedIndex", &GameCenter::VinylLockedIndex)
        .field("VinylTextureValue", &GameCenter::VinylTextureValue)
        .field("SpoilerLockedIndex", &GameCenter::SpoilerLockedIndex)
        .field("SpoilerValue", &GameCenter::SpoilerValue)
        .field("SkooperLockedIndex", &GameCenter::SkooperLockedIndex)
        .field("SkooperValue", &GameCenter::SkooperValue)
        .field("RimLockedIndex", &GameCenter::RimLockedIndex)
        .field("RimValue", &GameCenter::RimValue)
        .field("LiscenceLockedIndex", &GameCenter::LiscenceLockedIndex)
        .field("LiscenceValue", &GameCenter::LiscenceValue)
        .op("AddCash", &GameCenter::AddCash)
        .op("AddDiamond", &GameCenter::AddDiamond);
}

void GameCenter::Start() {
    gameCenter.Reset(this);
    engine().DontDestroyOnLoad(gameObject());
    SaveStore& store = *SaveStore::Current();
    if (infiniteCash) {
        store.WriteInt(CashValue, 100000);
        return;
    }
    if (!store.Contains(CashValue)) store.WriteInt(CashValue, 100);
    if (!store.Contains(DiamondValue)) store.WriteInt(DiamondValue, 10);
}

void GameCenter::AddCash(int value) {
    SaveStore& store = *SaveStore::Current();
    store.WriteInt(CashValue, keys::AddToBalance(store.ReadInt(CashValue), value));
}

void GameCenter::AddDiamond(int value) {
    SaveStore& store = *SaveStore::Current();
    store.WriteInt(DiamondValue, keys::AddToBalance(store.ReadInt(DiamondValue), value));
}

}  // namespace sc
