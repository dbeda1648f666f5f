/*
 * Refreshes an item button on every update from its category's manager and the shown car, so
 * buying an item or changing car needs no event.
 */
#include "customization/CustomizationItem.h"

#include <string>

#include "customization/Customization.h"
#include "platform/core/GameObject.h"

namespace sc {

void CustomizationItem::Update() {
    // Rejects numbers outside the enum before the cast; Liscence is the last category.
    if (category < 0 || category > static_cast<int>(ItemCategory::Liscence)) return;
    const auto c = static_cast<ItemCategory>(category);
    const ItemManager* m = Customization::Manager(c);
    const bool item = m && m->IsItem(index);
    const bool available = item && Customization::Available(c);
    const bool owned = item && m->Owned(index);
    if (GameObject* o = lockMark.get()) o->SetActive(item && !owned);
    if (GameObject* o = ownedMark.get()) o->SetActive(owned);
    if (Text* t = priceText.get()) {
        // Availability is tested before ownership, so an owned spoiler reads N/A on a car without
        // spoilers.
        if (!available)
            t->text = "N/A";
        else if (owned)
            t->text = "OWNED";
        else
            t->text = std::to_string(m->price[static_cast<size_t>(index)]);
    }
    if (Button* b = gameObject().GetComponent<Button>()) b->interactable = available;
}

}  // namespace sc
