/*
 * Puts the same rim on every wheel that has a RimContainer, from the save or from a garage
 * preview. Instead of clearing whole lists it hides the few rims that can be showing, then shows
 * the wanted one.
 */
#include "customization/RimsManager.h"

#include "customization/RimContainer.h"
#include "customization/VehicleProprties.h"
#include "garage/VehicleSelection.h"
#include "platform/core/GameObject.h"

namespace sc {

void RimsManager::Awake() {
    instance = this;
}

void RimsManager::Start() {
    OwnFreeItem();
}

void RimsManager::ReadRimData() {
    int key = -1;
    VehicleProprties* props = Props(ReadTarget(key));
    if (!props) return;
    const int saved = SavedItem(key, false).value_or(0);
    for (const Ref<GameObject>& wheel : props->Wheels) {
        RimContainer* rims = RimContainer::Of(wheel.get());
        if (!rims) continue;
        rims->Show(0, false);
        rims->Show(rimIndex, false);
        // Comes last because the saved rim may be 0 or equal to rimIndex, and would otherwise be
        // hidden again.
        rims->Show(saved, true);
    }
}

void RimsManager::SetRim(int index) {
    VehicleProprties* props = Props(GarageCar());
    if (!props || !IsItem(index)) return;
    const int saved = SavedItem(GarageCarIndex(), false).value_or(0);
    for (const Ref<GameObject>& wheel : props->Wheels) {
        if (RimContainer* rims = RimContainer::Of(wheel.get())) {
            rims->Show(saved, false);
            rims->Show(rimIndex, false);
            rims->Show(0, false);
        }
    }
    // Changed only after the old preview is hidden on all wheels. With 2 saved, 4 previewed and 1
    // requested, rims 2, 4 and 0 go off before 1 comes on.
    rimIndex = index;
    for (const Ref<GameObject>& wheel : props->Wheels)
        if (RimContainer* rims = RimContainer::Of(wheel.get())) rims->Show(rimIndex, true);
}

void RimsManager::SaveRim() {
    if (VehicleSelection::instance) WriteCarKey(GarageCarIndex(), rimIndex);
}

void RimsManager::BuyRim() {
    Purchase();
}

}  // namespace sc
