/*
 * Completes the stunt level on the car's first entry; PlayerEntersOnce switches this object's
 * collider off, so the car's next collider does not complete it again.
 */
#include "modes/StuntsFinishPoint.h"

#include "modes/PlayerTag.h"
#include "modes/StuntsGameplay.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace sc {

void StuntsFinishPoint::Awake() {
    if (!_stuntsGameplay) _stuntsGameplay = engine().FindComponent<StuntsGameplay>();
}

void StuntsFinishPoint::OnTriggerEnter(Collider& other) {
    if (!PlayerEntersOnce(*this, other)) return;
    if (StuntsGameplay* g = _stuntsGameplay.get()) g->CompleteLevel();
}

}  // namespace sc
