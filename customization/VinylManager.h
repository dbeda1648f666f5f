#pragma once
#include <vector>

#include "customization/ItemManager.h"
#include "platform/core/Codec.h"

namespace sc {

// Vinyls: a texture on the body's base slot, under paint entry 0. A car with no saved key has
// none; removing one erases the key at once and puts the saved paint back.
class VinylManager : public ItemManager {
  public:
    static inline Ref<VinylManager> instance;

    std::vector<Texture> vinylMap;
    int vinylIndex = 0;

    ItemCategory category() const override { return ItemCategory::Vinyl; }
    int& preview() override { return vinylIndex; }
    void SaveItem() override { SaveVinyl(); }

    void Awake() override;

    void ReadVinylData();
    void RemoveVinyl();
    void SetVinyl(int index);
    void SaveVinyl();
    void BuyVinyl();

    // Whether the car has a vinyl saved that this table holds (a stored index outside it counts
    // as none, for the paint as for the vinyl).
    bool HasVinyl(int car) const;

    SC_REFLECT(VinylManager) {
        t.inherit<ItemManager>()
            .SC_FIELD(vinylMap)
            .SC_FIELD(vinylIndex)
            .SC_OP(ReadVinylData)
            .SC_OP(RemoveVinyl)
            .SC_OP(SetVinyl)
            .SC_OP(SaveVinyl)
            .SC_OP(BuyVinyl);
    }

  private:
    void PutOnBody(GameObject* car, int index);
};

}  // namespace sc
