#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// One day of the daily rewards: its label, reward type and amount. Its place in the rewards' list
// decides when it is claimed; `rewardDay` only names it.
class VQ_DailyRewardButton : public Component {
  public:
    enum class _Reward { Cash = 0, Diamond = 1, Special = 2 };
    enum class RewardDay { Day1 = 0, Day2, Day3, Day4, Day5, Day6, Day7 };

    _Reward _reward = _Reward::Cash;
    RewardDay rewardDay = RewardDay::Day1;
    int rewardValue = 0;
    Ref<Image> rewardIcon;
    Ref<Text> rewardText;
    Ref<Text> dayText;

    void Start() override;
    void UpdateButtonUI();
    void CollectReward() {}

    SC_REFLECT(VQ_DailyRewardButton) {
        t.SC_FIELD(_reward)
            .SC_FIELD(rewardDay)
            .SC_FIELD(rewardValue)
            .SC_FIELD(rewardIcon)
            .SC_FIELD(rewardText)
            .SC_FIELD(dayText)
            .SC_OP(UpdateButtonUI)
            .SC_OP(CollectReward);
    }
};

}  // namespace sc
