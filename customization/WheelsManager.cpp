/*
 * Turns a wheel index into a texture on the tyres of the scene's cars. SetWheel and ReadWheelsData
 * both end in PutOnTyres, which gathers the renderers anew on each call, so no pointers to them
 * outlive a change of cars. SetWheel touches only the preview in wheelIndex, and SaveWheel writes
 * it under the garage car's key.
 */
#include "customization/WheelsManager.h"

#include "customization/VehicleProprties.h"
#include "garage/VehicleSelection.h"
#include "modes/GameplayManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/Render.h"

namespace sc {

void WheelsManager::Awake() {
    instance = this;
}

void WheelsManager::Start() {
    OwnFreeItem();
}

std::vector<MeshRenderer*> WheelsManager::TyreRenderers() const {
    const std::vector<Ref<GameObject>>* cars = nullptr;
    // The garage's list wins when both managers exist; with neither, the result is empty.
    if (const VehicleSelection* garage = VehicleSelection::instance.get())
        cars = &garage->Cars;
    else if (const GameplayManager* play = GameplayManager::instance.get())
        cars = &play->Cars;
    std::vector<MeshRenderer*> out;
    if (!cars) return out;
    for (const Ref<GameObject>& car : *cars) {
        const VehicleProprties* props = Props(car.get());
        if (!props) continue;
        for (const Ref<GameObject>& wheel : props->Wheels) {
            const GameObject* w = wheel.get();
            if (!w) continue;
            for (const auto& child : w->children())
                if (child->name == WheelMat)
                    if (MeshRenderer* r = child->GetComponent<MeshRenderer>()) out.push_back(r);
        }
    }
    return out;
}

void WheelsManager::PutOnTyres(int index) {
    // An index off the table leaves the tyres as they are.
    if (index < 0 || index >= static_cast<int>(baseMap.size())) return;
    for (MeshRenderer* r : TyreRenderers()) {
        r->SetTexture("_BaseMap", baseMap[static_cast<size_t>(index)]);
        // The texture carries the rubber's own shade.
        r->SetColor("_Color", Color{1, 1, 1, 1});
    }
}

void WheelsManager::ReadWheelsData() {
    int key = -1;
    ReadTarget(key);
    if (key < 0 && !VehicleSelection::instance && !GameplayManager::instance) return;
    // A car with nothing saved gets entry 0, so tyres from an earlier preview do not stay on.
    PutOnTyres(SavedItem(key, false).value_or(0));
}

void WheelsManager::SetWheel(int index) {
    if (!IsItem(index)) return;
    wheelIndex = index;
    PutOnTyres(index);
}

void WheelsManager::SaveWheel() {
    if (VehicleSelection::instance) WriteCarKey(GarageCarIndex(), wheelIndex);
}

void WheelsManager::BuyWheel() {
    Purchase();
}

}  // namespace sc
