/*
 * Forwards both calls to the owning object's own active flag, keeping no state.
 */
#include "platform/ui/ActiveSwitch.h"

#include "platform/core/GameObject.h"

namespace sc {

void ActiveSwitch::SetActive(bool active) {
    gameObject().SetActive(active);
}

void ActiveSwitch::Toggle() {
    gameObject().SetActive(!gameObject().activeSelf());
}

}  // namespace sc
