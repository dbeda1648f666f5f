/*
 * Ties the shared PartManager logic to a car's scoops by supplying the category, preview index,
 * carry flag and part list. The public operations forward to the base class, which calls back
 * through these overrides.
 */
#pragma once
#include <vector>

#include "customization/PartManager.h"
#include "customization/VehicleProprties.h"

namespace sc {

// The hood scoop item manager (see PartManager).
class SkoopersManager : public PartManager {
  public:
    static inline Ref<SkoopersManager> instance;

    int skooperIndex = 0;

    ItemCategory category() const override { return ItemCategory::Skooper; }
    // A reference, because SetPart stores the new preview through it.
    int& preview() override { return skooperIndex; }
    // Purchase ends here, and so passes through SavePart and its isDeleted check.
    void SaveItem() override { SaveSkooper(); }
    // When false, ReadPartData returns before touching parts or save key.
    bool Carries(const VehicleProprties& car) const override { return car.hasSkoopers; }
    const std::vector<Ref<GameObject>>& Parts(const VehicleProprties& car) const override {
        return car.skoopers;
    }

    void Awake() override { instance = this; }

    void ReadSkooperData() { ReadPartData(); }
    void RemoveSkoopers() { RemoveParts(); }
    void SetSkooper(int index) { SetPart(index); }
    void SaveSkooper() { SavePart(); }
    void BuySkooper() { Purchase(); }

    SC_REFLECT(SkoopersManager) {
        t.inherit<PartManager>()
            .SC_FIELD(skooperIndex)
            .SC_OP(ReadSkooperData)
            .SC_OP(RemoveSkoopers)
            .SC_OP(SetSkooper)
            .SC_OP(SaveSkooper)
            .SC_OP(BuySkooper);
    }
};

}  // namespace sc
