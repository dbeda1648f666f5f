/*
 * Pays the value of the current daily reward into the counter named by a key. Both payout methods
 * go through Credit, which prefers the wallet for its own two balances and otherwise adds to the
 * saved integer.
 */
#include "services/VQ_CustomRewardMethods.h"

#include "platform/core/Engine.h"
#include "platform/store/SaveStore.h"
#include "profile/GameCenter.h"
#include "profile/SaveKeys.h"
#include "services/VQ_DailyRewards.h"

namespace sc {

void VQ_CustomRewardMethods::GiveCashReward() {
    Credit(cashRewardID);
}

void VQ_CustomRewardMethods::GiveDiamondReward() {
    Credit(diamondRewardID);
}

void VQ_CustomRewardMethods::Credit(const std::string& key) {
    VQ_DailyRewards* rewards = VQ_DailyRewards::instance.get();
    SaveStore* store = engine().store();
    if (!rewards || !store || key.empty()) return;
    // The amount comes from the day at nextRewardIndex, so the payout has to run before
    // ClaimReward advances that index.
    int value = rewards->CurrentRewardValue();
    // Balances go through the wallet; every counter saturates like the wallet's.
    if (GameCenter* wallet = GameCenter::gameCenter.get()) {
        if (key == wallet->CashValue) return wallet->AddCash(value);
        if (key == wallet->DiamondValue) return wallet->AddDiamond(value);
    }
    store->WriteInt(key, keys::AddToBalance(store->ReadInt(key, 0), value));
}

}  // namespace sc
