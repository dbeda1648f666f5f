#include "modes/StuntsCheckpoint.h"

#include "modes/PlayerTag.h"
#include "modes/StuntLevel.h"
#include "modes/StuntsGameplay.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace sc {

void StuntsCheckpoint::Awake() {
    // Course pieces come from prefabs; filling the references here keeps each placement short.
    if (!_stuntLevel) _stuntLevel = gameObject().GetComponentInParent<StuntLevel>();
    if (!_stuntsGameplay) _stuntsGameplay = engine().FindComponent<StuntsGameplay>();
}

void StuntsCheckpoint::OnTriggerEnter(Collider& other) {
    if (!IsPlayerCollider(other)) return;
    if (StuntLevel* level = _stuntLevel.get()) level->_currentCheckpoint = _checkpointIndex;
    if (StuntsGameplay* g = _stuntsGameplay.get()) g->_firstCheckpointCollected = true;
}

}  // namespace sc
