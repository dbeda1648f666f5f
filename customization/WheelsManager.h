#pragma once
#include <string>
#include <vector>

#include "customization/ItemManager.h"
#include "platform/core/Codec.h"

namespace sc {

class MeshRenderer;

// Tyres: one texture on the tyre material that every car's tyres share. The runtime gives each
// renderer its own material, so the shared material is every renderer named WheelMat on the
// wheels of the scene's cars (the garage's list or the gameplay list): a preview or a Read for one
// car changes them all, as one material would.
class WheelsManager : public ItemManager {
  public:
    static inline Ref<WheelsManager> instance;

    std::string WheelMat = "Tyre";
    std::vector<Texture> baseMap;
    int wheelIndex = 0;

    ItemCategory category() const override { return ItemCategory::Wheel; }
    int& preview() override { return wheelIndex; }
    void SaveItem() override { SaveWheel(); }

    void Awake() override;
    void Start() override;

    void ReadWheelsData();
    void SetWheel(int index);
    void SaveWheel();
    void BuyWheel();

    // The renderers that make up the shared tyre material.
    std::vector<MeshRenderer*> TyreRenderers() const;

    SC_REFLECT(WheelsManager) {
        t.inherit<ItemManager>()
            .SC_FIELD(WheelMat)
            .SC_FIELD(baseMap)
            .SC_FIELD(wheelIndex)
            .SC_OP(ReadWheelsData)
            .SC_OP(SetWheel)
            .SC_OP(SaveWheel)
            .SC_OP(BuyWheel);
    }

  private:
    void PutOnTyres(int index);
};

}  // namespace sc
