/*
 * Runs the garage's customization screens: button handlers switch panels, preview items on the
 * shown car and hand saving and buying to the item managers. Most handlers only pick an
 * ItemCategory; the shared work sits in Open, Close, Preview and Save, which find a category's
 * widgets through ControlsOf and its manager through Manager. The shown car is looked up from
 * VehicleSelection at each use and not cached, so a change of car needs no notification. Managers
 * and widgets may be absent, and the step that needs them is then skipped.
 */
#include "customization/Customization.h"

#include <string>

#include "app/BalanceLabels.h"
#include "app/LoadingManager.h"
#include "customization/NumberPlateManager.h"
#include "customization/PaintManager.h"
#include "customization/RimsManager.h"
#include "customization/SkoopersManager.h"
#include "customization/SpoilersManager.h"
#include "customization/VehicleProprties.h"
#include "customization/VinylManager.h"
#include "customization/WheelsManager.h"
#include "garage/VehicleSelection.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "services/AdsManager.h"

namespace sc {

namespace {

// Accepts null, so a widget that the scene does not wire up is skipped and the rest of a panel
// switch still happens.
void SetActive(GameObject* o, bool active) {
    if (o) o->SetActive(active);
}

void SetActive(const Ref<GameObject>& o, bool active) {
    SetActive(o.get(), active);
}

// Properties of the car the garage is showing, or null when there is no garage, the index is out
// of range, the slot is empty or the object has no VehicleProprties. With five cars, indexes 0 to
// 4 are looked up while -1 and 5 give null.
VehicleProprties* ShownCar() {
    const VehicleSelection* garage = VehicleSelection::instance.get();
    if (!garage || garage->carindex < 0 ||
        garage->carindex >= static_cast<int>(garage->Cars.size()))
        return nullptr;
    // The cast to size_t relies on the negative check above: -1 would otherwise turn into a huge
    // index.
    GameObject* car = garage->Cars[static_cast<size_t>(garage->carindex)].get();
    return car ? car->GetComponent<VehicleProprties>() : nullptr;
}

}  // namespace

// Null means the category's manager has not registered itself, so callers must check the result. A
// new category needs a case here, in ControlsOf and in Preview.
ItemManager* Customization::Manager(ItemCategory category) {
    switch (category) {
        case ItemCategory::BodyPaint:
            return PaintManager::instance.get();
        case ItemCategory::Wheel:
            return WheelsManager::instance.get();
        case ItemCategory::Rim:
            return RimsManager::instance.get();
        case ItemCategory::Vinyl:
            return VinylManager::instance.get();
        case ItemCategory::Spoiler:
            return SpoilersManager::instance.get();
        case ItemCategory::Skooper:
            return SkoopersManager::instance.get();
        case ItemCategory::Liscence:
            return NumberPlateManager::instance.get();
    }
    return nullptr;
}

// Categories other than spoilers and scoops return true before the car is looked up, so they count
// as available even with no car shown. The other two depend on the car's own flags, and without a
// car the answer is false.
bool Customization::Available(ItemCategory category) {
    if (category != ItemCategory::Spoiler && category != ItemCategory::Skooper) return true;
    const VehicleProprties* car = ShownCar();
    if (!car) return false;
    return category == ItemCategory::Spoiler ? car->hasSpoilers : car->hasSkoopers;
}

// Gathers one category's widgets at the time of the call; any of them may be null. The brace lists
// follow the field order of Controls: price, save, buy, screen. Save and buy have the same type,
// so swapping them would still compile and show the wrong button.
Customization::Controls Customization::ControlsOf(ItemCategory category) const {
    switch (category) {
        case ItemCategory::BodyPaint:
            return {BodyPaintPriceText.get(), BodyPaintSaveBtn.get(), BodyPaintBuyBtn.get(),
                    PaintScreen.get()};
        case ItemCategory::Wheel:
            return {WheelPriceText.get(), WheelSaveBtn.get(), WheelBuyBtn.get(), TyreScreen.get()};
        case ItemCategory::Rim:
            return {RimPriceText.get(), RimSaveBtn.get(), RimBuyBtn.get(), RimScreen.get()};
        case ItemCategory::Vinyl:
            return {VinylPriceText.get(), VinylSaveBtn.get(), VinylBuyBtn.get(), SkinScreen.get()};
        case ItemCategory::Spoiler:
            return {SpoilerPriceText.get(), SpoilerSaveBtn.get(), SpoilerBuyBtn.get(),
                    SpoilerScreen.get()};
        case ItemCategory::Skooper:
            return {SkooperPriceText.get(), SkooperSaveBtn.get(), SkooperBuyBtn.get(),
                    SkooperScreen.get()};
        case ItemCategory::Liscence:
            return {LiscencePriceText.get(), LiscenceSaveBtn.get(), LiscenceBuyBtn.get(),
                    LiscenceScreen.get()};
    }
    // All four pointers are null here, which SetActive ignores.
    return {};
}

// Awake and Start both assign the instance, so with two such components the one that ran last is
// the one callers reach.
void Customization::Awake() {
    instance = this;
}

// Puts the screens in their opening state whatever the scene data left active: car selection
// visible, the category menu and all seven panels hidden.
void Customization::Start() {
    instance = this;
    // Replaces any reference that scene data gave this field with the shared GameCenter.
    gameCenter = GameCenter::gameCenter;
    SetActive(CustomizationScreen, false);
    for (GameObject* panel :
         {PaintScreen.get(), TyreScreen.get(), RimScreen.get(), SkinScreen.get(),
          SpoilerScreen.get(), SkooperScreen.get(), LiscenceScreen.get()})
        SetActive(panel, false);
    SetActive(CarSelectionScreen, true);
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBannerAd(BannerPosition::TopRight);
}

// The balances are written again on every update, so a purchase needs no refresh call of its own
// for these labels.
void Customization::Update() {
    if (gameCenter) ShowBalances(engine(), gameCenter.get(), {cashText}, {diamondText});
}

// The scene load is requested before the interstitial, and the ad is requested even if no loading
// manager was found.
void Customization::BackToMainMenu() {
    if (LoadingManager* loading = LoadingManager::instance.get())
        loading->LoadScene("MainMenu");
    else
        Log::Error("no loading screen in this scene to load \"MainMenu\"");
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd(false);
}

// Changes the picture and the clickable state together so they cannot disagree. The Button is
// looked up on the image's own object; without one, only the sprite changes.
void Customization::SetCategoryButton(const Ref<Image>& button, bool enabled, const Sprite& on,
                                      const Sprite& off) {
    Image* image = button.get();
    if (!image) return;
    image->sprite = enabled ? on : off;
    if (Button* b = image->gameObject().GetComponent<Button>()) b->interactable = enabled;
}

// The spoiler and scoop buttons are worked out again at each opening, because another car may have
// been chosen since the last one. With no car shown, both are disabled.
void Customization::CustomizationBtn() {
    SetActive(CarSelectionScreen, false);
    SetActive(CustomizationScreen, true);
    const VehicleProprties* car = ShownCar();
    SetCategoryButton(spoilerBtn, car && car->hasSpoilers, spoilerEnabled, spoilerDisbaled);
    SetCategoryButton(skooperBtn, car && car->hasSkoopers, skooperEnabled, skooperDisbaled);
}

void Customization::CustomizationBackBtn() {
    SetActive(CarSelectionScreen, true);
    SetActive(CustomizationScreen, false);
}

// Swaps the category menu for the category's panel. With hideControls set, Save and Buy stay
// hidden until a preview decides which of them applies; otherwise they keep their last state.
void Customization::Open(ItemCategory category, bool hideControls) {
    const Controls c = ControlsOf(category);
    SetActive(CustomizationScreen, false);
    SetActive(c.screen, true);
    if (!hideControls) return;
    SetActive(c.save, false);
    SetActive(c.buy, false);
}

// Leaves Save and Buy as they are, since it is Open that resets them.
void Customization::Close(ItemCategory category) {
    SetActive(CustomizationScreen, true);
    SetActive(ControlsOf(category).screen, false);
}

// Exactly one of the two controls ends up active: Save for an owned item, Buy for one that is not.
void Customization::ShowSaveControl(ItemCategory category, bool owned) {
    const Controls c = ControlsOf(category);
    SetActive(c.save, owned);
    SetActive(c.buy, !owned);
}

// The price label and the panel itself stay as they were.
void Customization::HideSaveAndBuy(ItemCategory category) {
    const Controls c = ControlsOf(category);
    SetActive(c.save, false);
    SetActive(c.buy, false);
}

// Shows the matching control and price first, then has the manager put the item on the car. A
// rejected index returns before anything changes, so the previous preview stays up; for example,
// any spoiler index on a car whose hasSpoilers is false does nothing.
void Customization::Preview(ItemCategory category, int index) {
    ItemManager* m = Manager(category);
    // An item the table does not hold (or one the car cannot carry) is no preview at all.
    if (!m || !m->IsItem(index) || !Available(category)) return;
    ShowSaveControl(category, m->Owned(index));
    if (Text* price = ControlsOf(category).price) price->text = m->PriceLabel(index);
    // The managers' preview methods have different names, hence the switch instead of one call
    // through m. Each case uses the instance that Manager returned above, already checked for
    // null.
    switch (category) {
        case ItemCategory::BodyPaint:
            PaintManager::instance->SetPaint(index);
            break;
        case ItemCategory::Wheel:
            WheelsManager::instance->SetWheel(index);
            break;
        case ItemCategory::Rim:
            RimsManager::instance->SetRim(index);
            break;
        case ItemCategory::Vinyl:
            VinylManager::instance->SetVinyl(index);
            break;
        case ItemCategory::Spoiler:
            SpoilersManager::instance->SetSpoiler(index);
            break;
        case ItemCategory::Skooper:
            SkoopersManager::instance->SetSkooper(index);
            break;
        case ItemCategory::Liscence:
            NumberPlateManager::instance->SetNumberplate(index);
            break;
    }
}

// Takes no index: the manager itself determines which item to save. Without a manager, nothing is
// saved and no ad is requested.
void Customization::Save(ItemCategory category) {
    ItemManager* m = Manager(category);
    if (!m) return;
    m->SaveItem();
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowRewardedInterstitialAd(true);
}

void Customization::PaintBtn() {
    Open(ItemCategory::BodyPaint, true);
}
void Customization::PaintBackBtn() {
    Close(ItemCategory::BodyPaint);
}
// The tyre buttons work on the Wheel category; rims are a separate one.
void Customization::TyreBtn() {
    Open(ItemCategory::Wheel, true);
}
void Customization::TyreBackBtn() {
    Close(ItemCategory::Wheel);
}
void Customization::RimBtn() {
    Open(ItemCategory::Rim, true);
}
void Customization::RimBackBtn() {
    Close(ItemCategory::Rim);
}
// The skin buttons work on the Vinyl category.
void Customization::SkinBtn() {
    Open(ItemCategory::Vinyl, true);
}
void Customization::SkinBackBtn() {
    Close(ItemCategory::Vinyl);
}
void Customization::SpoilerBtn() {
    Open(ItemCategory::Spoiler, true);
}
void Customization::SpoilerBackBtn() {
    Close(ItemCategory::Spoiler);
}
void Customization::SkooperBtn() {
    Open(ItemCategory::Skooper, true);
}
void Customization::SkooperBackBtn() {
    Close(ItemCategory::Skooper);
}
// The plate panel keeps whatever Save or Buy control its last preview showed.
void Customization::LiscenceBtn() {
    Open(ItemCategory::Liscence, false);
}
void Customization::LiscenceBackBtn() {
    Close(ItemCategory::Liscence);
}

// The Read, Buy and Remove handlers go straight to the manager and do nothing without one. They
// skip Preview, so whatever they change in the controls comes from the manager.
void Customization::ReadBodyPaintData() {
    if (PaintManager* m = PaintManager::instance.get()) m->ReadPaintData();
}
void Customization::SetBodyPaint(int index) {
    Preview(ItemCategory::BodyPaint, index);
}
void Customization::SaveBodyPaint() {
    Save(ItemCategory::BodyPaint);
}
// Unlike Save, buying requests no ad from here.
void Customization::BuyBodyPaint() {
    if (PaintManager* m = PaintManager::instance.get()) m->BuyPaint();
}

void Customization::ReadWheelsData() {
    if (WheelsManager* m = WheelsManager::instance.get()) m->ReadWheelsData();
}
void Customization::SetWheel(int index) {
    Preview(ItemCategory::Wheel, index);
}
void Customization::SaveWheel() {
    Save(ItemCategory::Wheel);
}
void Customization::BuyWheel() {
    if (WheelsManager* m = WheelsManager::instance.get()) m->BuyWheel();
}

void Customization::ReadRimData() {
    if (RimsManager* m = RimsManager::instance.get()) m->ReadRimData();
}
void Customization::SetRim(int index) {
    Preview(ItemCategory::Rim, index);
}
void Customization::SaveRim() {
    Save(ItemCategory::Rim);
}
void Customization::BuyRim() {
    if (RimsManager* m = RimsManager::instance.get()) m->BuyRim();
}

void Customization::ReadVinylsData() {
    if (VinylManager* m = VinylManager::instance.get()) m->ReadVinylData();
}
void Customization::SetVinyl(int index) {
    Preview(ItemCategory::Vinyl, index);
}
void Customization::SaveVinyl() {
    Save(ItemCategory::Vinyl);
}
void Customization::BuyVinyl() {
    if (VinylManager* m = VinylManager::instance.get()) m->BuyVinyl();
}
// Only vinyls, spoilers and scoops have a Remove handler.
void Customization::RemoveVinyl() {
    if (VinylManager* m = VinylManager::instance.get()) m->RemoveVinyl();
}

void Customization::ReadSpoilersData() {
    if (SpoilersManager* m = SpoilersManager::instance.get()) m->ReadSpoilerData();
}
void Customization::SetSpoiler(int index) {
    Preview(ItemCategory::Spoiler, index);
}
void Customization::SaveSpoiler() {
    Save(ItemCategory::Spoiler);
}
void Customization::BuySpoiler() {
    if (SpoilersManager* m = SpoilersManager::instance.get()) m->BuySpoiler();
}
void Customization::RemoveSpoiler() {
    if (SpoilersManager* m = SpoilersManager::instance.get()) m->RemoveSpoilers();
}

void Customization::ReadSkooperData() {
    if (SkoopersManager* m = SkoopersManager::instance.get()) m->ReadSkooperData();
}
void Customization::SetSkooper(int index) {
    Preview(ItemCategory::Skooper, index);
}
void Customization::SaveSkooper() {
    Save(ItemCategory::Skooper);
}
void Customization::BuySkooper() {
    if (SkoopersManager* m = SkoopersManager::instance.get()) m->BuySkooper();
}
void Customization::RemoveSkooper() {
    if (SkoopersManager* m = SkoopersManager::instance.get()) m->RemoveSkoopers();
}

void Customization::ReadLiscenceData() {
    if (NumberPlateManager* m = NumberPlateManager::instance.get()) m->ReadNumberplateData();
}
// Plates do not depend on the shown car, so only the manager's index check can reject this
// preview.
void Customization::SetLiscence(int index) {
    Preview(ItemCategory::Liscence, index);
}
void Customization::SaveLiscence() {
    Save(ItemCategory::Liscence);
}
void Customization::BuyLiscence() {
    if (NumberPlateManager* m = NumberPlateManager::instance.get()) m->BuyNumberplate();
}

}  // namespace sc
