/*
 * Builds the save keys of customization items, reads and writes car choices and ownership flags
 * under them, and carries out a purchase. Key names come from the GameCenter wallet or, without
 * one, from a built-in table, and are then combined with a car or item index. Car lookups take the
 * garage whenever a VehicleSelection is live and the gameplay cars otherwise. ReadTarget has to
 * run before CurrentCar in gameplay, because it refreshes selectedCar, which CurrentCar uses
 * without going back to the store.
 */
#include "customization/ItemManager.h"

#include <algorithm>

#include "customization/Customization.h"
#include "customization/VehicleProprties.h"
#include "garage/VehicleSelection.h"
#include "modes/GameplayManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"
#include "profile/GameCenter.h"
#include "profile/SaveKeys.h"

namespace sc {

namespace {

// Both members point at string literals, so a copy owns nothing and stays valid after the function
// that built it returns.
struct Names {
    const char* value;
    const char* ownership;
};

// The wallet's defaults, for a run without a wallet.
Names DefaultNames(ItemCategory c) {
    switch (c) {
        case ItemCategory::BodyPaint:
            return {"BodyPaint", "BodyPaintLockedIndex"};
        case ItemCategory::Wheel:
            return {"WheelTextureValue", "WheelLockedIndex"};
        case ItemCategory::Rim:
            return {"RimValue", "RimLockedIndex"};
        case ItemCategory::Vinyl:
            return {"VinylTextureValue", "VinylLockedIndex"};
        case ItemCategory::Spoiler:
            return {"SpoilerValue", "SpoilerLockedIndex"};
        case ItemCategory::Skooper:
            return {"SkooperValue", "SkooperLockedIndex"};
        case ItemCategory::Liscence:
            return {"LiscenceValue", "LiscenceLockedIndex"};
    }
    return {"", ""};
}

// The bounds check shared by every car lookup here. With three cars, 0 to 2 are looked up while -1
// and 3 give null; a slot whose Ref holds no object gives null as well.
GameObject* CarIn(const std::vector<Ref<GameObject>>& cars, int index) {
    if (index < 0 || index >= static_cast<int>(cars.size())) return nullptr;
    return cars[static_cast<size_t>(index)].get();
}

// The hub drives car 0 when "SelectedCar" names no car; the look goes on the car it drives.
int GameplayIndex(const GameplayManager& play, int selected) {
    // Falls back for an empty slot as well as for an index out of range: with two cars and
    // selected 5 the result is 0. The 0 is not checked, so callers still go through CarIn, which
    // gives null for an empty list.
    return CarIn(play.Cars, selected) ? selected : 0;
}

}  // namespace

std::string ItemManager::NameOf(ItemCategory c, bool ownership) {
    const GameCenter* w = GameCenter::gameCenter.get();
    if (!w) return ownership ? DefaultNames(c).ownership : DefaultNames(c).value;
    switch (c) {
        case ItemCategory::BodyPaint:
            return ownership ? w->BodyPaintLockedIndex : w->BodyPaintValue;
        case ItemCategory::Wheel:
            return ownership ? w->WheelLockedIndex : w->WheelTextureValue;
        case ItemCategory::Rim:
            return ownership ? w->RimLockedIndex : w->RimValue;
        case ItemCategory::Vinyl:
            return ownership ? w->VinylLockedIndex : w->VinylTextureValue;
        case ItemCategory::Spoiler:
            return ownership ? w->SpoilerLockedIndex : w->SpoilerValue;
        case ItemCategory::Skooper:
            return ownership ? w->SkooperLockedIndex : w->SkooperValue;
        case ItemCategory::Liscence:
            return ownership ? w->LiscenceLockedIndex : w->LiscenceValue;
    }
    return {};
}

std::string ItemManager::ValueName() const {
    return NameOf(category(), false);
}

std::string ItemManager::OwnershipName() const {
    return NameOf(category(), true);
}

// Car and item indexes go through the same IndexInFront, and only the base name keeps them apart:
// by default, paint uses "BodyPaint" for car 2 and "BodyPaintLockedIndex" for item 2.
std::string ItemManager::CarKey(int car) const {
    return keys::IndexInFront(car, ValueName());
}

std::string ItemManager::OwnershipKey(int item) const {
    return keys::IndexInFront(item, OwnershipName());
}

SaveStore* ItemManager::store() const {
    return engine().store();
}

// Ownership is purely what the save holds. The price is not consulted, so an item priced 0 still
// reads as not owned until its flag is written.
bool ItemManager::Owned(int item) const {
    SaveStore* s = store();
    if (item < 0) return false;
    const std::string key = OwnershipKey(item);
    return s && !key.empty() && keys::IsSet(s->ReadInt(key));
}

std::string ItemManager::PriceLabel(int item) const {
    if (!IsItem(item)) return "Price: ";
    return "Price: " + std::to_string(price[static_cast<size_t>(item)]);
}

void ItemManager::OwnFreeItem() {
    // Repeating this on each start does no harm, since it stores the same 1 whatever was there
    // before.
    if (SaveStore* s = store()) s->WriteInt(OwnershipKey(0), 1);
}

// Checks everything that can refuse the sale before the first write, then marks the item owned,
// takes the cash, saves the choice and updates the screen.
void ItemManager::Purchase() {
    SaveStore* s = store();
    const int item = preview();
    if (!s || !IsItem(item)) return;
    const int cost = price[static_cast<size_t>(item)];
    // A negative price would pay the player for buying.
    if (cost < 0) return;
    GameCenter* wallet = GameCenter::gameCenter.get();
    const std::string cashKey = wallet ? wallet->CashValue : std::string(keys::CashValue);
    // A balance equal to the price is enough: 250 buys an item priced 250, while 249 returns here
    // with nothing written.
    if (s->ReadInt(cashKey) < cost) return;
    s->WriteInt(OwnershipKey(item), 1);
    // Through the wallet, so the spend is one of its counted changes.
    if (wallet)
        wallet->AddCash(-cost);
    else
        s->WriteInt(cashKey, keys::AddToBalance(s->ReadInt(cashKey), -cost));
    // Dispatches to the category's own save, so that category's rules apply, such as the write
    // PartManager skips after a removal.
    SaveItem();
    if (Customization* screen = Customization::instance.get())
        screen->ShowSaveControl(category(), true);
}

GameObject* ItemManager::GarageCar() {
    const VehicleSelection* garage = VehicleSelection::instance.get();
    return garage ? CarIn(garage->Cars, garage->carindex) : nullptr;
}

// Hands back carindex as it stands, without the bounds check made in GarageCar.
int ItemManager::GarageCarIndex() {
    const VehicleSelection* garage = VehicleSelection::instance.get();
    return garage ? garage->carindex : -1;
}

// Returns the car to dress and, through keyIndex, the index its save keys are built from. A live
// garage decides the result alone: if its carindex names no car, the answer is null and the
// gameplay cars are not tried.
GameObject* ItemManager::ReadTarget(int& keyIndex) {
    SaveStore* s = store();
    selectedCar = s ? s->ReadInt(keys::SelectedCar) : 0;
    if (const VehicleSelection* garage = VehicleSelection::instance.get()) {
        keyIndex = garage->carindex;
        return CarIn(garage->Cars, garage->carindex);
    }
    if (const GameplayManager* play = GameplayManager::instance.get()) {
        // The key follows the car really used, not the saved number. With three cars and
        // "SelectedCar" 7, car 0 is dressed from car 0's keys, while selectedCar stays 7.
        keyIndex = GameplayIndex(*play, selectedCar);
        return CarIn(play->Cars, keyIndex);
    }
    keyIndex = -1;
    return nullptr;
}

GameObject* ItemManager::CurrentCar() const {
    if (VehicleSelection::instance) return GarageCar();
    if (const GameplayManager* play = GameplayManager::instance.get())
        return CarIn(play->Cars, GameplayIndex(*play, selectedCar));
    return nullptr;
}

VehicleProprties* ItemManager::Props(GameObject* car) {
    return car ? car->GetComponent<VehicleProprties>() : nullptr;
}

// With a price table of five, a stored 4 is returned and a stored 9 gives nullopt even when
// mustExist is false, which is why callers wanting item 0 add value_or(0). With mustExist, a
// missing key and a bad value look the same, so a caller that must tell them apart has to ask the
// store itself.
std::optional<int> ItemManager::SavedItem(int car, bool mustExist) const {
    SaveStore* s = store();
    if (car < 0) return mustExist ? std::nullopt : std::optional<int>(0);
    const std::string key = CarKey(car);
    if (!s || key.empty()) return mustExist ? std::nullopt : std::optional<int>(0);
    if (!s->Contains(key)) return mustExist ? std::nullopt : std::optional<int>(0);
    const int v = s->ReadInt(key);
    if (!IsItem(v)) {
        // A damaged or older save; the category's default stands in, nothing is rewritten.
        Log::Warning(gameObject().name + ": saved " + key + " = " + std::to_string(v) +
                     " is not an item of " + std::to_string(price.size()) +
                     "; showing the default");
        return std::nullopt;
    }
    return v;
}

// Only the car index is checked here; the value is stored as given, so keeping it inside the price
// table is up to the callers.
void ItemManager::WriteCarKey(int car, int value) const {
    SaveStore* s = store();
    if (car < 0) return;
    const std::string key = CarKey(car);
    if (s && !key.empty()) s->WriteInt(key, value);
}

// Removes the key instead of storing a marker value, because a missing key is what SavedItem
// reports as nothing chosen when mustExist is true.
void ItemManager::EraseCarKey(int car) const {
    SaveStore* s = store();
    if (car < 0) return;
    const std::string key = CarKey(car);
    if (s && !key.empty()) s->Erase(key);
}

}  // namespace sc
