/*
 * Pays the reward into the wallet, then shows it through the city's hub as text, pop-up and sound.
 * Wallet and hub are looked up separately and either may be absent, so without a hub the amount is
 * still paid.
 */
#include "modes/CollectablesTrigger.h"

#include <string>

#include "modes/GameplayManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "profile/GameCenter.h"

namespace sc {

void CollectablesTrigger::CollectableObject() {
    GameCenter* wallet = GameCenter::gameCenter.get();
    GameplayManager* gm = GameplayManager::instance.get();
    if (rewardType == RewardType::Diamond) {
        if (wallet) wallet->AddDiamond(amount);
        if (gm) {
            // The text is set before the pop-up is activated, so it does not appear with the last
            // amount.
            if (Text* t = gm->CollectedDiamondText.get())
                t->text = "Diamond +" + std::to_string(amount);
            if (GameObject* popup = gm->DiamondCollectedObject.get()) popup->SetActive(true);
        }
    } else {
        // Any type other than Diamond is paid as cash.
        if (wallet) wallet->AddCash(amount);
        if (gm) {
            if (Text* t = gm->CollectedCashText.get()) t->text = "Cash +" + std::to_string(amount);
            if (GameObject* popup = gm->CashCollectedObject.get()) popup->SetActive(true);
        }
    }
    if (gm)
        if (AudioSource* sfx = gm->sfx_source.get()) sfx->PlayOneShot(gm->CollectedObjectClip);
}

}  // namespace sc
