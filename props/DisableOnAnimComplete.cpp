/*
 * Deactivates the component's own object when the operation is called.
 */
#include "props/DisableOnAnimComplete.h"

#include "platform/core/GameObject.h"

namespace sc {

void DisableOnAnimComplete::DisbaleAnimObject() {
    gameObject().SetActive(false);
}

}  // namespace sc
