/*
 * Runs a showroom in which one car from a list stands at the spawn point while the player steps
 * along the list, buys with saved cash or picks a car for play. Ownership is kept in the save
 * store as one flag per car, and the buttons and label are worked out from it on browsing and
 * again each frame. `carindex` names the shown car and `TempCar` has to follow it, so browsing
 * puts the old car away before the index moves. Buying sets the flag and takes the price, while
 * selecting records the index and then asks for the next scene.
 */
#include "garage/VehicleSelection.h"

#include <string>

#include "app/LoadingManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"
#include "services/AdsManager.h"

namespace sc {

namespace {

// A reference that resolves to nothing is passed over, so the callers need not check each button.
void SetActive(const Ref<GameObject>& o, bool active) {
    if (GameObject* g = o.get()) g->SetActive(active);
}

// Without a point the car keeps the place and rotation it has.
void PlaceAt(GameObject& car, const Ref<GameObject>& point) {
    if (GameObject* p = point.get()) {
        car.transform().SetPosition(p->transform().position());
        car.transform().SetRotation(p->transform().rotation());
    }
}

}  // namespace

void VehicleSelection::Awake() {
    instance = this;
    // Replaces whatever reference the scene data gave this field.
    gameCenter = GameCenter::gameCenter;
    // A car without a price can be shown but not bought; say so once rather than at every press.
    if (Price.size() < Cars.size())
        Log::Error("VehicleSelection on \"" + gameObject().name +
                   "\": " + std::to_string(Cars.size()) + " cars but " +
                   std::to_string(Price.size()) + " prices; the cars without one cannot be bought");
    for (size_t i = 0; i < Price.size(); ++i)
        if (Price[i] < 0)
            Log::Error("VehicleSelection on \"" + gameObject().name + "\": Price[" +
                       std::to_string(i) + "] is negative; that car cannot be bought");
}

void VehicleSelection::OnEnable() {
    // A time scale left at 0 by a pause would otherwise keep the car from settling under physics.
    engine().time.timeScale = 1;
    StartFunctionCall();
    TempCar = CarAt(carindex);
    if (GameObject* car = TempCar.get()) {
        // The car is moved while switched off, so it appears at the spawn point instead of being
        // seen to jump there.
        car->SetActive(false);
        PlaceAt(*car, SpawnPoint);
        car->SetActive(true);
    }
}

void VehicleSelection::StartFunctionCall() {
    SetActive(LeftBtn, false);
    // The first car is marked as owned on every enable, so a new save has a car to select; writing
    // the same 1 again changes nothing.
    if (SaveStore* store = engine().store()) store->WriteInt(keys::Car(0), 1);
    if (Text* t = PriceText.get()) t->text = "OWNED";
}

void VehicleSelection::Start() {
    SetActive(TempCar, true);
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBannerAd(BannerPosition::TopRight);
}

// Polls the store, so a purchase reaches the buttons and the label by the next update. The
// customize button is set only here, and the label of an unowned car is left to ShowOwnership.
void VehicleSelection::Update() {
    bool owned = Owned(carindex);
    if (owned)
        if (Text* t = PriceText.get()) t->text = "OWNED";
    SetActive(buyBtn, !owned);
    SetActive(selectbtn, owned);
    SetActive(customizeBtn, owned);
}

void VehicleSelection::LeftBtnFun() {
    Browse(-1);
}

void VehicleSelection::RightBtnFun() {
    Browse(+1);
}

// Moves one place along the list and does not wrap round. With 3 cars `last` is 2: a step of +1
// from index 1 shows car 2 and hides the right button, and a further +1 moves nothing but still
// refreshes the buttons and the label.
void VehicleSelection::Browse(int step) {
    // The size is cast before the subtraction, so an empty list gives -1 and not a huge unsigned
    // number; no step to the right is then possible.
    const int last = static_cast<int>(Cars.size()) - 1;
    const bool neighbour = step < 0 ? carindex >= 1 : carindex < last;
    if (neighbour) {
        // Looked up again from the index, so the car put away is the one at `carindex` even if
        // `TempCar` was pointed elsewhere.
        TempCar = CarAt(carindex);
        if (GameObject* shown = TempCar.get()) {
            shown->SetActive(false);
            PlaceAt(*shown, HidePoint);
        }
        carindex += step;
        TempCar = CarAt(carindex);
        Rigidbody* body = nullptr;
        if (GameObject* car = TempCar.get()) {
            body = car->GetComponent<Rigidbody>();
            // Kinematic while it is placed and switched on, so forces do not move it in the
            // meantime.
            if (body) body->isKinematic = true;
            PlaceAt(*car, SpawnPoint);
            car->SetActive(true);
        }
        // After a step there is a car to go back to, so the opposite button is shown; the checks
        // below hide the one that has reached its end.
        SetActive(step < 0 ? RightBtn : LeftBtn, true);
        // Free again, so the car settles on the display under physics.
        if (body) body->isKinematic = false;
    }
    if (step < 0 && carindex == 0) {
        SetActive(LeftBtn, false);
        SetActive(RightBtn, true);
    } else if (step > 0 && carindex == last) {
        SetActive(RightBtn, false);
        SetActive(LeftBtn, true);
    }
    ShowOwnership();
}

// A car beyond the end of `Price` gets a label without a number. With prices 0 and 500, index 1
// reads "BUY: 500" and index 2 just "BUY: ".
void VehicleSelection::ShowOwnership() {
    if (!Owned(carindex)) {
        SetActive(buyBtn, true);
        SetActive(selectbtn, false);
        if (Text* t = PriceText.get()) {
            const bool priced = carindex >= 0 && carindex < static_cast<int>(Price.size());
            t->text = "BUY: " + (priced ? std::to_string(Price[carindex]) : std::string());
        }
    } else {
        if (Text* t = PriceText.get()) t->text = "OWNED";
        SetActive(buyBtn, false);
        SetActive(selectbtn, true);
    }
}

void VehicleSelection::BuyBtn() {
    SaveStore* store = engine().store();
    if (!store || carindex < 0 || carindex >= static_cast<int>(Price.size())) return;
    const int price = Price[carindex];
    // Charging a negative price would add cash to the balance; a price of 0 passes and the car is
    // free.
    if (price < 0) return;
    GameCenter* wallet = gameCenter.get();
    const std::string cashKey = wallet ? wallet->CashValue : std::string(keys::CashValue);
    // A balance equal to the price is enough: 500 buys a car at 500 and leaves 0.
    if (store->ReadInt(cashKey) >= price) {
        store->WriteInt(keys::Car(carindex), 1);
        // The balance moves through the wallet (the same read, subtract and write), so a spend
        // is one of its own counted changes.
        if (wallet)
            wallet->AddCash(-price);
        else
            store->WriteInt(cashKey, keys::AddToBalance(store->ReadInt(cashKey), -price));
        IsUnlock = false;
        // The label is not touched here; the next Update finds the flag set and writes "OWNED".
        SetActive(buyBtn, false);
        SetActive(selectbtn, true);
    } else {
        SetActive(_notEnoughCash, true);
    }
}

// Expects the shown car to be owned, which the select button's visibility sees to. The index is
// stored before the load is requested, so the next scene can read the new choice.
void VehicleSelection::SelectBtn() {
    if (SaveStore* store = engine().store()) store->WriteInt(keys::SelectedCar, carindex);
    if (LoadingManager* loading = LoadingManager::instance.get())
        loading->LoadScene("MainMenu");
    else
        Log::Error("no loading screen in this scene to load \"MainMenu\"");
    // Without an ads front end (a test scene) there is simply no interstitial.
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd(false);
}

// Switches on the car on display and leaves the other cars as they are.
void VehicleSelection::DisbaleAllCars() {
    SetActive(TempCar, true);
}

// Gives null both for an index outside the list and for a slot whose reference is empty, so
// callers need one check.
GameObject* VehicleSelection::CarAt(int index) const {
    if (index < 0 || index >= static_cast<int>(Cars.size())) return nullptr;
    return Cars[index].get();
}

// Without a store no car counts as owned.
bool VehicleSelection::Owned(int index) const {
    SaveStore* store = engine().store();
    return store && index >= 0 && keys::IsSet(store->ReadInt(keys::Car(index)));
}

}  // namespace sc
