/*
 * Keeps a button in step with the availability of a rewarded ad and pays when a showing earns its
 * reward. A repeating poll switches the button on and off. ShowRewarded presents the ad and notes
 * its reward count, and Update compares against that count until the ad pays or closes.
 */
#include "services/RewardedAdButton.h"

#include "platform/core/Engine.h"
#include "platform/store/SaveStore.h"
#include "profile/GameCenter.h"
#include "profile/SaveKeys.h"

namespace sc {

void RewardedAdButton::Start() {
    // Game time: the poll rests while the game clock is stopped.
    InvokeRepeating("CheckIfVideoAvailable", 0, 0.1);
}

void RewardedAdButton::CheckIfVideoAvailable() {
    if (rewardedAdObject && rewardedAdObject->IsReady())
        EnableRewardedButton();
    else
        DisableRewardedButton();
}

void RewardedAdButton::EnableRewardedButton() {
    // The poll calls this ten times per second of game time; returning when the state already
    // matches means colours are written only on a change.
    if (!rewardedAdButton || rewardedAdButton->interactable) return;
    rewardedAdButton->interactable = true;
    Tint(enabledTextColor, rewardedAdButton->normalColor);
}

void RewardedAdButton::DisableRewardedButton() {
    if (!rewardedAdButton || !rewardedAdButton->interactable) return;
    rewardedAdButton->interactable = false;
    Tint(disabledTextColor, rewardedAdButton->disabledColor);
}

void RewardedAdButton::Tint(const Color& text, const Color& images) {
    for (auto& t : rewardedAdButtonText)
        if (t) t->color = text;
    for (auto& i : ExtraImage)
        if (i) i->color = images;
}

void RewardedAdButton::ShowRewarded() {
    if (!rewardedAdObject) return;
    rewardedAdObject->Present();
    // If nothing came on screen there is no showing to watch, so Update stays idle.
    if (!rewardedAdObject->showing()) return;
    watching_ = true;
    rewardsBefore_ = rewardedAdObject->rewardCount();
}

void RewardedAdButton::Update() {
    if (!watching_) return;
    if (!rewardedAdObject) {
        watching_ = false;
        return;
    }
    // The count is tested before showing(), so a reward that arrives in the same frame as the
    // close still pays. With 3 rewards before, a count of 4 pays once, because watching_ is
    // cleared first.
    if (rewardedAdObject->rewardCount() > rewardsBefore_) {
        watching_ = false;
        GiveReward();
    } else if (!rewardedAdObject->showing()) {
        watching_ = false;  // closed before its end: nothing earned
    }
}

void RewardedAdButton::GiveReward() {
    // A reward into a balance goes through the wallet; every counter saturates like the wallet's.
    if (GameCenter* wallet = GameCenter::gameCenter.get()) {
        // With no wallet present, even a balance name falls through to the direct store write
        // below.
        if (rewardName == wallet->CashValue) return wallet->AddCash(rewardAmount);
        if (rewardName == wallet->DiamondValue) return wallet->AddDiamond(rewardAmount);
    }
    SaveStore* store = engine().store();
    if (!store) return;
    store->WriteInt(rewardName, keys::AddToBalance(store->ReadInt(rewardName, 0), rewardAmount));
}

}  // namespace sc
