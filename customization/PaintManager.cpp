#include "customization/PaintManager.h"

#include <algorithm>

#include "customization/VehicleProprties.h"
#include "customization/VinylManager.h"
#include "garage/VehicleSelection.h"
#include "platform/core/GameObject.h"
#include "platform/render/Render.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"

namespace sc {

namespace {

MeshRenderer* Body(VehicleProprties* car) {
    return car ? car->BodyPaint.get() : nullptr;
}

}  // namespace

void PaintManager::Awake() {
    instance = this;
}

void PaintManager::Start() {
    OwnFreeItem();
}

void PaintManager::Paint(GameObject* car, int index) {
    MeshRenderer* body = Body(Props(car));
    if (!body || index < 0 || index >= static_cast<int>(BodyPaint.size())) return;
    body->SetColor("_Color", BodyPaint[static_cast<size_t>(index)]);
    const bool metal =
        std::find(metallicPaints.begin(), metallicPaints.end(), index) != metallicPaints.end();
    body->SetFloat("_Metallic", metal ? 1.0f : 0.0f);
}

void PaintManager::ReadPaintData() {
    int key = -1;
    GameObject* car = ReadTarget(key);
    VehicleProprties* props = Props(car);
    if (!props) return;
    SaveStore* s = store();
    const std::string vinylKey =
        key < 0 ? std::string() : keys::IndexInFront(key, NameOf(ItemCategory::Vinyl, false));
    const VinylManager* vinyls = VinylManager::instance.get();
    const bool vinyl =
        vinyls ? vinyls->HasVinyl(key) : s && !vinylKey.empty() && s->Contains(vinylKey);
    if (vinyl) {
        AdjustPaintForVinyl();
        return;
    }
    if (std::optional<int> saved = SavedItem(key, true);
        saved && *saved < static_cast<int>(BodyPaint.size())) {
        Paint(car, *saved);
        return;
    }
    if (MeshRenderer* body = Body(props)) {
        body->SetColor("_Color", props->DefaultColor);
        body->SetFloat("_Metallic", 0);
    }
}

void PaintManager::AdjustPaintForVinyl() {
    Paint(CurrentCar(), 0);
}

void PaintManager::SetPaint(int index) {
    if (!IsItem(index)) return;
    paintIndex = index;
    Paint(GarageCar(), index);
}

void PaintManager::SaveBodyPaint() {
    if (VehicleSelection::instance) WriteCarKey(GarageCarIndex(), paintIndex);
}

void PaintManager::BuyPaint() {
    Purchase();
}

}  // namespace sc
