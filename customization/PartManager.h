#pragma once
#include <vector>

#include "customization/ItemManager.h"

namespace sc {

// Spoilers and hood scoops: a car that can carry the part has one object per item, at most one
// shown; no saved key means none. A removal in the garage erases the key at once and makes the
// next Save skip its write.
class PartManager : public ItemManager {
  public:
    bool isDeleted = false;

    // The car's flag and part list for this manager's part.
    virtual bool Carries(const VehicleProprties& car) const = 0;
    virtual const std::vector<Ref<GameObject>>& Parts(const VehicleProprties& car) const = 0;

    void ReadPartData();
    void RemoveParts();
    void SetPart(int index);
    void SavePart();

    SC_REFLECT(PartManager) { t.inherit<ItemManager>().SC_FIELD(isDeleted); }

  private:
    void HideAll(GameObject* car);
    void Show(GameObject* car, int index, bool shown);
};

}  // namespace sc
