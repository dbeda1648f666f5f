#pragma once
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
    void AddCash(int value);
    void AddDiamond(int value);

    static void Reflect(TypeBuilder<GameCenter>& t);
};

}  // namespace sc
