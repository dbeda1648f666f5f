#pragma once
#include "customization/ItemManager.h"

namespace sc {

// Rims: each wheel of a car carries the rim models (RimContainer); a choice shows one of each
// list. Only rim 0, the preview and the saved rim are ever hidden, so each list starts with only
// rim 0 shown.
class RimsManager : public ItemManager {
  public:
    static inline Ref<RimsManager> instance;

    int rimIndex = 0;

    ItemCategory category() const override { return ItemCategory::Rim; }
    int& preview() override { return rimIndex; }
    void SaveItem() override { SaveRim(); }

    void Awake() override;
    void Start() override;

    void ReadRimData();
    void SetRim(int index);
    void SaveRim();
    void BuyRim();

    SC_REFLECT(RimsManager) {
        t.inherit<ItemManager>()
            .SC_FIELD(rimIndex)
            .SC_OP(ReadRimData)
            .SC_OP(SetRim)
            .SC_OP(SaveRim)
            .SC_OP(BuyRim);
    }
};

}  // namespace sc
