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
    Ref<GameCenter> gameCenter;
    Ref<ScrollSnap> scrollRect;
    std::vector<Ref<Tween>> anims;
    std::vector<Ref<GameObject>> ModesSelected;
    std::vector<Ref<Text>> CashText;
    std::vector<Ref<Text>> DiamondText;
    std::string _privacyURL;

    static constexpr int kFirstCarouselElement = 2;

    void Start() override;
    void Update() override;

    void GarageBtn();
    void QuitGame();
    void PrivacyPolicyBtn();
    void SelectStuntMission(int index);
    void SelectParkingMission(int index);
    void LoadMission(std::string sceneName);
    void SetAllSelectedModesOff();
    void PlayAnimations();

    static void Reflect(TypeBuilder<MainMenuManager>& t);
};

}  // namespace sc
