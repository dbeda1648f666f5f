#pragma once
#include <string>
#include <vector>

#include "platform/ads/RewardedAd.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// A button that offers a reward for watching a rewarded ad: greyed out while none is loaded,
// presents it on click, and adds the reward to a stored counter when the showing runs to its end.
class RewardedAdButton : public Component {
  public:
    Ref<RewardedAd> rewardedAdObject;
    std::string rewardName = "DemoCash";
    int rewardAmount = 500;
    Ref<Button> rewardedAdButton;
    std::vector<Ref<Image>> ExtraImage;
    std::vector<Ref<Text>> rewardedAdButtonText;
    Color enabledTextColor{1, 1, 1, 1};
    Color disabledTextColor{0.6f, 0.6f, 0.6f, 1};

    void Start() override;
    void Update() override;
    void CheckIfVideoAvailable();
    void EnableRewardedButton();
    void DisableRewardedButton();
    void ShowRewarded();
    void GiveReward();

    SC_REFLECT(RewardedAdButton) {
        t.SC_FIELD(rewardedAdObject)
            .SC_FIELD(rewardName)
            .SC_FIELD(rewardAmount)
            .SC_FIELD(rewardedAdButton)
            .SC_FIELD(ExtraImage)
            .SC_FIELD(rewardedAdButtonText)
            .SC_FIELD(enabledTextColor)
            .SC_FIELD(disabledTextColor)
            .SC_OP(CheckIfVideoAvailable)
            .SC_OP(EnableRewardedButton)
            .SC_OP(DisableRewardedButton)
            .SC_OP(ShowRewarded)
            .SC_OP(GiveReward);
    }

  private:
    void Tint(const Color& text, const Color& images);
    // The showing this button started, watched until it pays or closes: the rewarded component
    // may live in another scene (the long-lived ads objects), where no binding can reach us.
    bool watching_ = false;
    int rewardsBefore_ = 0;
};

}  // namespace sc
