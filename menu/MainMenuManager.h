/*
 * Declares the component that holds the menu's references and button actions. SC_REFLECT lists the
 * fields and operations by name, so a renamed member has to be changed there too, along with the
 * scene data that uses the old name.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Ui.h"
#include "profile/GameCenter.h"

namespace sc {

// The menu hub: balances, the carousel's starting card, the banner, and the actions its buttons
// call (garage, quit, privacy policy, level choice, mission launch).
class MainMenuManager : public Component {
  public:
    // Overwritten at Start with GameCenter::gameCenter.
    Ref<GameCenter> gameCenter;
    Ref<ScrollSnap> scrollRect;
    std::vector<Ref<Tween>> anims;
    std::vector<Ref<GameObject>> ModesSelected;
    // Every label in this list and the next is handed to ShowBalances on each Update.
    std::vector<Ref<Text>> CashText;
    std::vector<Ref<Text>> DiamondText;
    std::string _privacyURL;

    // The screen index passed to GoToScreen at Start.
    static constexpr int kFirstCarouselElement = 2;

    void Start() override;
    void Update() override;

    void GarageBtn();
    void QuitGame();
    void PrivacyPolicyBtn();
    void SelectStuntMission(int index);
    void SelectParkingMission(int index);
    // Does not set a level; the index is stored beforehand by one of the Select methods.
    void LoadMission(std::string sceneName);
    void SetAllSelectedModesOff();
    void PlayAnimations();

    SC_REFLECT(MainMenuManager) {
        t.SC_FIELD(gameCenter)
            .SC_FIELD(scrollRect)
            .SC_FIELD(anims)
            .SC_FIELD(ModesSelected)
            .SC_FIELD(CashText)
            .SC_FIELD(DiamondText)
            .SC_FIELD(_privacyURL)
            .SC_OP(GarageBtn)
            .SC_OP(QuitGame)
            .SC_OP(PrivacyPolicyBtn)
            .SC_OP(SelectStuntMission)
            .SC_OP(SelectParkingMission)
            .SC_OP(LoadMission)
            .SC_OP(SetAllSelectedModesOff)
            .SC_OP(PlayAnimations);
    }
};

}  // namespace sc
