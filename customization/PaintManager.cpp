/*
 * Colours a car's body and add-on parts from the paint table and stores the chosen index per car.
 * A read tries three sources in turn: a vinyl forces entry 0, then comes the saved paint, then the
 * car's own DefaultColor. Previews touch only the garage car and leave the save alone until
 * SaveBodyPaint runs.
 */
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

// The body colour, and the same on the painted panel of each spoiler and scoop (the part's own
// renderer; its trim is a child of its own), so an add-on matches the car.
void Tint(VehicleProprties& car, Color c, bool metal) {
    auto paint = [&](MeshRenderer* r) {
        if (!r) return;
        r->SetColor("_Color", c);
        // Written for plain paints too, so going from a metallic paint to a plain one clears the
        // sheen.
        r->SetFloat("_Metallic", metal ? 1.0f : 0.0f);
    };
    paint(car.BodyPaint.get());
    for (const auto* parts : {&car.spoilers, &car.skoopers})
        for (const Ref<GameObject>& part : *parts)
            if (GameObject* o = part.get()) paint(o->GetComponent<MeshRenderer>());
}

}  // namespace

void PaintManager::Awake() {
    instance = this;
}

void PaintManager::Start() {
    OwnFreeItem();
}

// The limit is the colour table, not the price table. With metallicPaints holding 3, index 3 gets
// metallic 1 and index 2 gets 0.
void PaintManager::Paint(GameObject* car, int index) {
    VehicleProprties* props = Props(car);
    if (!Body(props) || index < 0 || index >= static_cast<int>(BodyPaint.size())) return;
    const bool metal =
        std::find(metallicPaints.begin(), metallicPaints.end(), index) != metallicPaints.end();
    Tint(*props, BodyPaint[static_cast<size_t>(index)], metal);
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
    // Without a vinyl manager the mere presence of the vinyl key counts, whatever value it holds.
    const bool vinyl =
        vinyls ? vinyls->HasVinyl(key) : s && !vinylKey.empty() && s->Contains(vinylKey);
    if (vinyl) {
        // The saved paint stays untouched in the store, so a later read finds it again once the
        // vinyl is gone.
        AdjustPaintForVinyl();
        return;
    }
    // mustExist keeps a car with no saved paint on its DefaultColor instead of entry 0. The size
    // test matters when there are more prices than colours: with 12 prices and 10 colours, a saved
    // 11 also ends at the default.
    if (std::optional<int> saved = SavedItem(key, true);
        saved && *saved < static_cast<int>(BodyPaint.size())) {
        Paint(car, *saved);
        return;
    }
    if (Body(props)) Tint(*props, props->DefaultColor, false);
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
