/*
 * Fails the stunt attempt when the player's car enters. The volume's own collider doubles as the
 * "already fired" flag: it goes off before FailLevel is called, and nothing here switches it on
 * again.
 */
#include "modes/StuntLevelFailTrigger.h"

#include "modes/PlayerTag.h"
#include "modes/StuntsGameplay.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace sc {

void StuntLevelFailTrigger::Awake() {
    if (!_stuntsGameplay) _stuntsGameplay = engine().FindComponent<StuntsGameplay>();
}

void StuntLevelFailTrigger::OnTriggerEnter(Collider& other) {
    if (!IsPlayerCollider(other)) return;
    Collider* own = gameObject().GetComponent<Collider>();
    // The car's hull and cabin enter together; the first one counts.
    if (own && !own->enabled()) return;
    if (own) own->SetEnabled(false);
    if (StuntsGameplay* g = _stuntsGameplay.get()) g->FailLevel();
}

}  // namespace sc
