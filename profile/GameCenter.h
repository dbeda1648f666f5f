#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// The wallet: names the keys of the balances and of the customization choices, gives a new player
// the starting balances, and adds cash or diamonds. The balances themselves live only in the store.
class GameCenter : public Component {
  public:
    static inline Ref<GameCenter> gameCenter;

    bool infiniteCash = false;
    std::string CashValue = "CashValue";
    std::string DiamondValue = "DiamondValue";
    std::string BodyPaintLockedIndex = "BodyPaintLockedIndex";
    std::string BodyPaintValue = "BodyPaint";
    std::string WheelLockedIndex = "WheelLockedIndex";
    std::string WheelTextureValue = "WheelTextureValue";
    std::string VinylLockedIndex = "VinylLockedIndex";
    std::string VinylTextureValue = "VinylTextureValue";
    std::string SpoilerLockedIndex = "SpoilerLockedIndex";
    std::string SpoilerValue = "SpoilerValue";
    std::string SkooperLockedIndex = "SkooperLockedIndex";
    std::string SkooperValue = "SkooperValue";
    std::string RimLockedIndex = "RimLockedIndex";
    std::string RimValue = "RimValue";
    std::string LiscenceLockedIndex = "LiscenceLockedIndex";
    std::string LiscenceValue = "LiscenceValue";

    void Start() override;
    // Whether this run began on a new install: the store held no cash balance when the wallet
    // started, so it gave the starting balances.
    bool newPlayer() const { return newPlayer_; }
    void AddCash(int value);
    void AddDiamond(int value);

    // The wallet's own writes to the store, counted, with the last value each key got; a watcher
    // tells these from writes that bypass the wallet.
    struct Write {
        uint64_t count = 0;
        int value = 0;
    };
    const Write& cashWrites() const { return cashWrites_; }
    const Write& diamondWrites() const { return diamondWrites_; }

    SC_REFLECT(GameCenter) {
        t.SC_FIELD(infiniteCash)
            .SC_FIELD(CashValue)
            .SC_FIELD(DiamondValue)
            .SC_FIELD(BodyPaintLockedIndex)
            .SC_FIELD(BodyPaintValue)
            .SC_FIELD(WheelLockedIndex)
            .SC_FIELD(WheelTextureValue)
            .SC_FIELD(VinylLockedIndex)
            .SC_FIELD(VinylTextureValue)
            .SC_FIELD(SpoilerLockedIndex)
            .SC_FIELD(SpoilerValue)
            .SC_FIELD(SkooperLockedIndex)
            .SC_FIELD(SkooperValue)
            .SC_FIELD(RimLockedIndex)
            .SC_FIELD(RimValue)
            .SC_FIELD(LiscenceLockedIndex)
            .SC_FIELD(LiscenceValue)
            .SC_OP(AddCash)
            .SC_OP(AddDiamond);
    }

  private:
    void WriteBalance(const std::string& key, int value);
    Write cashWrites_, diamondWrites_;
    bool newPlayer_ = false;
};

}  // namespace sc
