/*
 * Finds the rim list belonging to a wheel and switches a single rim on or off, leaving the others
 * as they are and ignoring an index outside the list.
 */
#include "customization/RimContainer.h"

#include "platform/core/GameObject.h"

namespace sc {

RimContainer* RimContainer::Of(GameObject* wheel) {
    if (!wheel) return nullptr;
    if (RimContainer* own = wheel->GetComponent<RimContainer>()) return own;
    return wheel->GetComponentInChildren<RimContainer>(true);
}

void RimContainer::Show(int index, bool shown) {
    if (index < 0 || index >= static_cast<int>(rims.size())) return;
    if (GameObject* rim = rims[static_cast<size_t>(index)].get()) rim->SetActive(shown);
}

}  // namespace sc
