/*
 * Switches a car's plate objects by hiding them all and then showing one, both when the saved
 * plate is read and when a plate is previewed in the garage. The previewed index stays in
 * numberplateIndex until a save or a purchase writes it under the garage car's key.
 */
#include "customization/NumberPlateManager.h"

#include "customization/VehicleProprties.h"
#include "garage/VehicleSelection.h"
#include "platform/core/GameObject.h"

namespace sc {

void NumberPlateManager::Awake() {
    instance = this;
}

void NumberPlateManager::DiableAllPlates() {
    const VehicleProprties* props = Props(CurrentCar());
    if (!props) return;
    for (const Ref<GameObject>& plate : props->numberPlates)
        if (GameObject* p = plate.get()) p->SetActive(false);
}

void NumberPlateManager::ShowPlate(GameObject* car, int index) {
    const VehicleProprties* props = Props(car);
    if (!props || index < 0 || index >= static_cast<int>(props->numberPlates.size())) return;
    if (GameObject* p = props->numberPlates[static_cast<size_t>(index)].get()) p->SetActive(true);
}

void NumberPlateManager::ReadNumberplateData() {
    int key = -1;
    GameObject* car = ReadTarget(key);
    if (!car) return;
    // Has to follow ReadTarget: the hiding goes through CurrentCar, which in gameplay relies on
    // the selectedCar just refreshed.
    DiableAllPlates();
    ShowPlate(car, SavedItem(key, false).value_or(0));
}

void NumberPlateManager::SetNumberplate(int index) {
    GameObject* car = GarageCar();
    // Tested before anything is hidden, so a refused index leaves the present plate showing.
    if (!car || !IsItem(index)) return;
    DiableAllPlates();
    numberplateIndex = index;
    ShowPlate(car, index);
}

void NumberPlateManager::SaveNumberplate() {
    if (VehicleSelection::instance) WriteCarKey(GarageCarIndex(), numberplateIndex);
}

void NumberPlateManager::BuyNumberplate() {
    Purchase();
}

}  // namespace sc
