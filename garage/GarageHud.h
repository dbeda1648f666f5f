#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"
#include "profile/GameCenter.h"

namespace sc {

// The garage's balances and its way home, while the car-selection panel is the whole garage.
class GarageHud : public Component {
  public:
    Ref<GameCenter> gameCenter;
    std::vector<Ref<Text>> CashText;
    std::vector<Ref<Text>> DiamondText;

    void Start() override;
    void Update() override;
    // Back to the menu through the loading screen, behind an interstitial.
    void BackToMainMenu();

    SC_REFLECT(GarageHud) {
        t.SC_FIELD(gameCenter).SC_FIELD(CashText).SC_FIELD(DiamondText).SC_OP(BackToMainMenu);
    }
};

}  // namespace sc
