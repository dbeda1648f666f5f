/*
 * Deactivates the component's own object on request; nothing here activates it again.
 */
#include "props/AutoDisable.h"

#include "platform/core/GameObject.h"

namespace sc {

void AutoDisable::DisableObject() {
    gameObject().SetActive(false);
}

}  // namespace sc
