/*
 * Fills in the texts and icon of one day's button from its own fields, taking the sprites from the
 * shared VQ_DailyRewards instance. It runs at Start and can be called again after the fields
 * change.
 */
#include "services/VQ_DailyRewardButton.h"

#include "services/VQ_DailyRewards.h"

namespace sc {

void VQ_DailyRewardButton::Start() {
    UpdateButtonUI();
}

void VQ_DailyRewardButton::UpdateButtonUI() {
    int day = static_cast<int>(rewardDay);
    // The enum counts from 0, so Day1 shows "Day 1" and 6 shows "Day 7"; a value outside 0 to 6
    // leaves the text alone.
    if (dayText && day >= 0 && day <= 6) dayText->text = "Day " + std::to_string(day + 1);
    VQ_DailyRewards* rewards = VQ_DailyRewards::instance.get();
    const char* label = nullptr;
    const Sprite* icon = nullptr;
    switch (_reward) {
        case _Reward::Cash:
            label = "Cash: ";
            icon = rewards ? &rewards->iconCashSprite : nullptr;
            break;
        case _Reward::Diamond:
            label = "Diamond: ";
            icon = rewards ? &rewards->iconDiamondSprite : nullptr;
            break;
        case _Reward::Special:
            label = "Special: ";
            icon = rewards ? &rewards->iconSpecialSprite : nullptr;
            break;
    }
    // An unknown reward type keeps the existing text and icon. Without a rewards instance only the
    // icon is kept.
    if (!label) return;
    if (rewardText) rewardText->text = label + std::to_string(rewardValue);
    if (rewardIcon && icon) rewardIcon->sprite = *icon;
}

}  // namespace sc
