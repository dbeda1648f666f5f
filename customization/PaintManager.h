#pragma once
#include <vector>

#include "customization/ItemManager.h"
#include "platform/core/Codec.h"

namespace sc {

// Body paint: previews, stores and sells paint colours, and puts a car's saved colour back on its
// body. While a car has a vinyl its body takes entry 0 of the table, the tint under the vinyl.
class PaintManager : public ItemManager {
  public:
    static inline Ref<PaintManager> instance;

    std::vector<Color> BodyPaint;
    // Paints drawn with a metallic sheen (indexes into BodyPaint).
    std::vector<int> metallicPaints;
    int paintIndex = 0;

    ItemCategory category() const override { return ItemCategory::BodyPaint; }
    int& preview() override { return paintIndex; }
    void SaveItem() override { SaveBodyPaint(); }

    void Awake() override;
    void Start() override;

    void ReadPaintData();
    void AdjustPaintForVinyl();
    void SetPaint(int index);
    void SaveBodyPaint();
    void BuyPaint();

    SC_REFLECT(PaintManager) {
        t.inherit<ItemManager>()
            .SC_FIELD(BodyPaint)
            .SC_FIELD(metallicPaints)
            .SC_FIELD(paintIndex)
            .SC_OP(ReadPaintData)
            .SC_OP(AdjustPaintForVinyl)
            .SC_OP(SetPaint)
            .SC_OP(SaveBodyPaint)
            .SC_OP(BuyPaint);
    }

  private:
    // Colour `index` of the table on the car's body; an index outside the table does nothing.
    void Paint(GameObject* car, int index);
};

}  // namespace sc
