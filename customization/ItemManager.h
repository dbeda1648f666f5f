#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class SaveStore;
class VehicleProprties;

// The seven customization categories, in the screen's order.
enum class ItemCategory { BodyPaint, Wheel, Rim, Vinyl, Spoiler, Skooper, Liscence };

// What every item manager shares: the price table, the per-car and ownership keys (named by the
// wallet), the purchase, and how a manager finds the car it works on: the garage's shown car while
// the garage selection is live, else the gameplay car at the saved "SelectedCar".
class ItemManager : public Component {
  public:
    std::vector<int> price;  // per item, in cash: diamonds are never spent on items
    int selectedCar = 0;     // "SelectedCar" at the last Read

    virtual ItemCategory category() const = 0;
    // The preview index (the item last passed to Set).
    virtual int& preview() = 0;
    // The manager's own Save: stores the preview as the garage car's choice.
    virtual void SaveItem() = 0;

    bool Owned(int item) const;
    // An item of the price table, so a stored or passed index outside it never reaches a list.
    bool IsItem(int item) const { return item >= 0 && item < static_cast<int>(price.size()); }
    // "Price: 250": the cash price in decimal, shown for owned items too.
    std::string PriceLabel(int item) const;

    // The purchase of the preview item: a price the cash balance cannot cover spends and writes
    // nothing; otherwise the item is owned, paid in cash through the wallet, saved on the garage
    // car, and the category's Save control replaces its Buy control.
    void Purchase();

    // Key names: the wallet's fields, else the saved-state defaults.
    static std::string NameOf(ItemCategory category, bool ownership);
    std::string ValueName() const;
    std::string OwnershipName() const;
    std::string CarKey(int car) const;
    std::string OwnershipKey(int item) const;

    SC_REFLECT(ItemManager) { t.SC_FIELD(price).SC_FIELD(selectedCar); }

  protected:
    SaveStore* store() const;
    // Writes 1 under item 0's ownership key (the free item of paint, tyres and rims).
    void OwnFreeItem();

    // The garage's shown car and its index; null / -1 outside the garage or with an index
    // outside Cars.
    static GameObject* GarageCar();
    static int GarageCarIndex();
    // A Read's target: stores "SelectedCar" in selectedCar, then the garage car with carindex or
    // the gameplay car with selectedCar; null when neither is live.
    GameObject* ReadTarget(int& keyIndex);
    // The car Remove and the paint tint act on: the garage car, else the gameplay car at the
    // selectedCar of the last Read.
    GameObject* CurrentCar() const;
    static VehicleProprties* Props(GameObject* car);

    // The saved item of a car. With mustExist, a missing key gives nullopt; without it a missing
    // key reads as 0. A value outside the item table gives nullopt too (the caller's default).
    std::optional<int> SavedItem(int car, bool mustExist) const;
    void WriteCarKey(int car, int value) const;
    void EraseCarKey(int car) const;
};

}  // namespace sc
