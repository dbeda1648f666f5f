/*
 * Pays the player for driving through a pick-up. The first entry switches the collider off, hides
 * the visual and plays the sound, then CollectableObject adds the amount to the wallet.
 */
#include "modes/StuntsCollectablesTrigger.h"

#include "modes/PlayerTag.h"
#include "modes/StuntsGameplay.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "profile/GameCenter.h"

namespace sc {

void StuntsCollectablesTrigger::Awake() {
    if (!_collider) _collider = gameObject().GetComponent<Collider>();
}

void StuntsCollectablesTrigger::OnTriggerEnter(Collider& other) {
    if (!IsPlayerCollider(other)) return;
    Collider* own = _collider.get();
    // The car's hull and cabin enter together; a pick-up pays once.
    if (own && !own->enabled()) return;
    if (own) own->SetEnabled(false);
    if (GameObject* v = _visual.get()) v->SetActive(false);
    if (AudioSource* s = _collectedSound.get()) s->Play();
    CollectableObject();
}

// Also exposed as an operation through SC_OP; called that way it pays without looking at the
// collider or switching it off.
void StuntsCollectablesTrigger::CollectableObject() {
    GameCenter* wallet = GameCenter::gameCenter.get();
    if (!wallet) return;
    if (rewardType == _RewardType::Cash)
        wallet->AddCash(amount);
    else if (rewardType == _RewardType::Diamond)
        wallet->AddDiamond(amount);
}

}  // namespace sc
