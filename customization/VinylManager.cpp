/*
 * Shows a vinyl texture on a car's body and keeps the chosen index under that car's save key.
 * SetVinyl only previews, on the garage car and in vinylIndex; SaveVinyl later writes that index.
 * ReadVinylData goes the other way, from the saved key to the body.
 */
#include "customization/VinylManager.h"

#include "customization/PaintManager.h"
#include "customization/VehicleProprties.h"
#include "garage/VehicleSelection.h"
#include "platform/core/GameObject.h"
#include "platform/render/Render.h"
#include "platform/store/SaveStore.h"

namespace sc {

void VinylManager::Awake() {
    instance = this;
}

bool VinylManager::HasVinyl(int car) const {
    const std::optional<int> saved = SavedItem(car, true);
    return saved && *saved < static_cast<int>(vinylMap.size());
}

void VinylManager::PutOnBody(GameObject* car, int index) {
    VehicleProprties* props = Props(car);
    MeshRenderer* body = props ? props->BodyPaint.get() : nullptr;
    if (!body) return;
    const bool valid = index >= 0 && index < static_cast<int>(vinylMap.size());
    // An index off the table, such as -1 or 3 when it has 3 entries, puts an empty Texture there,
    // which is how a vinyl is taken off.
    body->SetTexture("_BaseMap", valid ? vinylMap[static_cast<size_t>(index)] : Texture{});
}

void VinylManager::ReadVinylData() {
    int key = -1;
    GameObject* car = ReadTarget(key);
    if (!car) return;
    PutOnBody(car, HasVinyl(key) ? *SavedItem(key, true) : -1);
}

void VinylManager::SetVinyl(int index) {
    GameObject* car = GarageCar();
    if (!car || !IsItem(index)) return;
    vinylIndex = index;
    PutOnBody(car, index);
    if (PaintManager* paint = PaintManager::instance.get()) paint->AdjustPaintForVinyl();
}

void VinylManager::SaveVinyl() {
    if (VehicleSelection::instance) WriteCarKey(GarageCarIndex(), vinylIndex);
}

void VinylManager::RemoveVinyl() {
    GameObject* car = GarageCar();
    if (!car) return;
    PutOnBody(car, -1);
    // The key goes before the paint is read back, so HasVinyl already answers no by then.
    EraseCarKey(GarageCarIndex());
    if (PaintManager* paint = PaintManager::instance.get()) paint->ReadPaintData();
}

void VinylManager::BuyVinyl() {
    Purchase();
}

}  // namespace sc
