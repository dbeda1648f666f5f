/*
 * Shows at most one add-on part per car, using the part list, the carry flag and the preview index
 * that a derived manager supplies. A missing save key means no part, so removal erases the key.
 * isDeleted links RemoveParts to SavePart: once set, the next save writes nothing.
 */
#include "customization/PartManager.h"

#include "customization/Customization.h"
#include "customization/VehicleProprties.h"
#include "garage/VehicleSelection.h"
#include "modes/GameplayManager.h"
#include "platform/core/GameObject.h"
#include "platform/store/SaveStore.h"

namespace sc {

void PartManager::HideAll(GameObject* car) {
    const VehicleProprties* props = Props(car);
    if (!props) return;
    for (const Ref<GameObject>& part : Parts(*props))
        if (GameObject* p = part.get(); p && p->activeSelf()) p->SetActive(false);
}

void PartManager::Show(GameObject* car, int index, bool shown) {
    const VehicleProprties* props = Props(car);
    if (!props) return;
    const auto& parts = Parts(*props);
    if (index < 0 || index >= static_cast<int>(parts.size())) return;
    if (GameObject* p = parts[static_cast<size_t>(index)].get()) p->SetActive(shown);
}

void PartManager::ReadPartData() {
    int key = -1;
    GameObject* car = ReadTarget(key);
    const VehicleProprties* props = Props(car);
    if (!props || !Carries(*props)) return;
    const std::optional<int> saved = SavedItem(key, true);
    SaveStore* s = store();
    const std::string k = key < 0 ? std::string() : CarKey(key);
    // SavedItem gives nullopt for a missing key and for a bad value, and Contains tells them
    // apart. This test must come before the RemoveParts branch, which would erase the stored value
    // in the garage.
    if (!saved && s && !k.empty() && s->Contains(k)) {
        // A stored index outside the table: shown as none, and kept as it was.
        HideAll(car);
        isDeleted = false;
        return;
    }
    if (!saved) {
        RemoveParts();
        // RemoveParts sets the flag in the garage; clearing it here keeps a mere read from
        // cancelling the player's next save.
        isDeleted = false;
        return;
    }
    HideAll(car);
    Show(car, *saved, true);
    isDeleted = false;
}

void PartManager::RemoveParts() {
    if (VehicleSelection::instance) {
        HideAll(GarageCar());
        isDeleted = true;
        EraseCarKey(GarageCarIndex());
        if (Customization* screen = Customization::instance.get())
            screen->HideSaveAndBuy(category());
    } else if (GameplayManager::instance) {
        HideAll(CurrentCar());
    }
}

void PartManager::SetPart(int index) {
    GameObject* car = GarageCar();
    if (!car || !IsItem(index)) return;
    // The part on show may be the saved one or the last preview, so both are hidden. With 3 saved,
    // preview still 0 and index 5 asked for, parts 3 and 0 go off and 5 comes on.
    if (std::optional<int> saved = SavedItem(GarageCarIndex(), true)) Show(car, *saved, false);
    Show(car, preview(), false);
    preview() = index;
    Show(car, index, true);
}

void PartManager::SavePart() {
    if (!isDeleted && VehicleSelection::instance) WriteCarKey(GarageCarIndex(), preview());
    // Cleared whether or not the write happened, so a removal cancels one save only.
    isDeleted = false;
}

}  // namespace sc
