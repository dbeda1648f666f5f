#pragma once
#include "customization/ItemManager.h"

namespace sc {

// Number plates: each car has one plate object per item and always shows exactly one (plate 0
// with nothing saved). Not part of the look a car gets when it is enabled: only the screen's Read
// applies the saved plate.
class NumberPlateManager : public ItemManager {
  public:
    static inline Ref<NumberPlateManager> instance;

    int numberplateIndex = 0;

    ItemCategory category() const override { return ItemCategory::Liscence; }
    int& preview() override { return numberplateIndex; }
    void SaveItem() override { SaveNumberplate(); }

    void Awake() override;

    void ReadNumberplateData();
    void DiableAllPlates();
    void SetNumberplate(int index);
    void SaveNumberplate();
    void BuyNumberplate();

    SC_REFLECT(NumberPlateManager) {
        t.inherit<ItemManager>()
            .SC_FIELD(numberplateIndex)
            .SC_OP(ReadNumberplateData)
            .SC_OP(DiableAllPlates)
            .SC_OP(SetNumberplate)
            .SC_OP(SaveNumberplate)
            .SC_OP(BuyNumberplate);
    }

  private:
    void ShowPlate(GameObject* car, int index);
};

}  // namespace sc
