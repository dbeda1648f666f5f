/*
 * Calls Play on each Tween among its object's own components whenever it is enabled.
 */
#include "modes/PlayTweensOnEnable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Tween.h"

namespace sc {

void PlayTweensOnEnable::OnEnable() {
    for (auto& c : gameObject().components())
        if (auto* tween = dynamic_cast<Tween*>(c.get())) tween->Play();
}

}  // namespace sc
