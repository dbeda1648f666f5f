/*
 * Ties the shared PartManager logic to a car's spoilers: the overrides tell the base class which
 * save category, preview index and car fields to use, and the named operations simply forward to
 * it.
 */
#pragma once
#include <vector>

#include "customization/PartManager.h"
#include "customization/VehicleProprties.h"

namespace sc {

// The spoiler item manager (see PartManager).
class SpoilersManager : public PartManager {
  public:
    static inline Ref<SpoilersManager> instance;

    int spoilerIndex = 0;

    ItemCategory category() const override { return ItemCategory::Spoiler; }
    // SetPart both reads the old preview and assigns the new one through this reference.
    int& preview() override { return spoilerIndex; }
    void SaveItem() override { SaveSpoiler(); }
    // A false flag ends ReadPartData early, leaving any saved spoiler key in place.
    bool Carries(const VehicleProprties& car) const override { return car.hasSpoilers; }
    // Returns the car's own list without copying, so it must not outlive the car's component.
    const std::vector<Ref<GameObject>>& Parts(const VehicleProprties& car) const override {
        return car.spoilers;
    }

    void Awake() override { instance = this; }

    void ReadSpoilerData() { ReadPartData(); }
    void RemoveSpoilers() { RemoveParts(); }
    void SetSpoiler(int index) { SetPart(index); }
    void SaveSpoiler() { SavePart(); }
    void BuySpoiler() { Purchase(); }

    SC_REFLECT(SpoilersManager) {
        t.inherit<PartManager>()
            .SC_FIELD(spoilerIndex)
            .SC_OP(ReadSpoilerData)
            .SC_OP(RemoveSpoilers)
            .SC_OP(SetSpoiler)
            .SC_OP(SaveSpoiler)
            .SC_OP(BuySpoiler);
    }
};

}  // namespace sc
