#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// One item button of a customization panel: shows whether the item is owned (its lock mark while
// not, its owned mark once bought), its price, and greys out while the garage's shown car cannot
// carry the category's items.
class CustomizationItem : public Component {
  public:
    int category = 0;  // 0 paint, 1 tyres, 2 rims, 3 vinyls, 4 spoilers, 5 scoops, 6 plates
    int index = 0;
    Ref<GameObject> lockMark;
    Ref<GameObject> ownedMark;
    Ref<Text> priceText;

    void Update() override;

    SC_REFLECT(CustomizationItem) {
        t.SC_FIELD(category).SC_FIELD(index).SC_FIELD(lockMark).SC_FIELD(ownedMark).SC_FIELD(
            priceText);
    }
};

}  // namespace sc
