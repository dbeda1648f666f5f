#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"
#include "profile/GameCenter.h"

namespace sc {

// The garage's car on display: browsing the car list, buying the shown car with cash, and
// selecting an owned one for play. Its instance, `carindex` and `Cars` are how the customization
// screens find the car they work on, and the instance's presence is how they know they are in the
// garage.
class VehicleSelection : public Component {
  public:
    static inline Ref<VehicleSelection> instance;

    Ref<GameCenter> gameCenter;
    Ref<GameObject> SpawnPoint;
    Ref<GameObject> HidePoint;
    std::vector<Ref<GameObject>> Cars;
    std::vector<int> Price;
    Ref<Text> PriceText;
    Ref<GameObject> LeftBtn;
    Ref<GameObject> RightBtn;
    int carindex = 0;
    Ref<GameObject> selectbtn;
    Ref<GameObject> buyBtn;
    bool IsInsufficient = false;
    bool IsUnlock = false;
    Ref<GameObject> TempCar;
    Ref<GameObject> customizeBtn;
    Ref<GameObject> _notEnoughCash;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    void LeftBtnFun();
    void RightBtnFun();
    void BuyBtn();
    void SelectBtn();
    void DisbaleAllCars();
    void StartFunctionCall();

    SC_REFLECT(VehicleSelection) {
        t.SC_FIELD(gameCenter)
            .SC_FIELD(SpawnPoint)
            .SC_FIELD(HidePoint)
            .SC_FIELD(Cars)
            .SC_FIELD(Price)
            .SC_FIELD(PriceText)
            .SC_FIELD(LeftBtn)
            .SC_FIELD(RightBtn)
            .SC_FIELD(carindex)
            .SC_FIELD(selectbtn)
            .SC_FIELD(buyBtn)
            .SC_FIELD(IsInsufficient)
            .SC_FIELD(IsUnlock)
            .SC_FIELD(TempCar)
            .SC_FIELD(customizeBtn)
            .SC_FIELD(_notEnoughCash)
            .SC_OP(LeftBtnFun)
            .SC_OP(RightBtnFun)
            .SC_OP(BuyBtn)
            .SC_OP(SelectBtn)
            .SC_OP(DisbaleAllCars)
            .SC_OP(StartFunctionCall);
    }

  private:
    GameObject* CarAt(int index) const;
    bool Owned(int index) const;
    void Browse(int step);
    void ShowOwnership();
};

}  // namespace sc
