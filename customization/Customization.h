/*
 * Declares the component that connects the garage's customization widgets to the item managers.
 * Scene data fills the reflected fields, and the reflected methods are the handlers that its
 * buttons invoke. A handler passes through the private helpers to a manager, and managers can call
 * back through instance to switch the Save and Buy controls. Manager and Available are static, so
 * an item button can query them without holding a reference to this screen.
 */
#pragma once
#include "customization/ItemManager.h"
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"
#include "profile/GameCenter.h"

namespace sc {

// The garage's customization screen: the category menu, the seven item panels with their price
// label and Buy / Save controls, and the balances. The work on the car is the item managers'.
class Customization : public Component {
  public:
    // Empty until Awake has run, so callers should check it before use.
    static inline Ref<Customization> instance;

    // Start overwrites this with the shared GameCenter; while it is empty, Update leaves the
    // balance labels alone.
    Ref<GameCenter> gameCenter;
    Ref<Text> cashText, diamondText;
    // Each category has a price label, a Save object and a Buy object, which ControlsOf collects
    // together with the category's screen. Save and Buy are whole objects because they are shown
    // and hidden, not just disabled.
    Ref<Text> BodyPaintPriceText;
    Ref<GameObject> BodyPaintSaveBtn, BodyPaintBuyBtn;
    Ref<Text> WheelPriceText;
    Ref<GameObject> WheelSaveBtn, WheelBuyBtn;
    Ref<Text> RimPriceText;
    Ref<GameObject> RimSaveBtn, RimBuyBtn;
    Ref<Text> VinylPriceText;
    Ref<GameObject> VinylSaveBtn, VinylBuyBtn;
    Ref<Text> SpoilerPriceText;
    Ref<GameObject> SpoilerSaveBtn, SpoilerBuyBtn;
    Ref<Text> SkooperPriceText;
    Ref<GameObject> SkooperSaveBtn, SkooperBuyBtn;
    Ref<Text> LiscencePriceText;
    Ref<GameObject> LiscenceSaveBtn, LiscenceBuyBtn;
    // Visible after Start, then alternates with CustomizationScreen through CustomizationBtn and
    // CustomizationBackBtn.
    Ref<GameObject> CarSelectionScreen;
    // The category menu; Open hides it while an item panel is up and Close brings it back.
    Ref<GameObject> CustomizationScreen;
    // One panel per category, all hidden by Start. TyreScreen belongs to the Wheel category and
    // SkinScreen to Vinyl.
    Ref<GameObject> PaintScreen, TyreScreen, RimScreen, SkinScreen, SpoilerScreen, SkooperScreen,
        LiscenceScreen;
    // The image whose sprite shows whether the current car takes spoilers. A Button on the same
    // object is enabled or disabled to match.
    Ref<Image> spoilerBtn;
    Sprite spoilerEnabled, spoilerDisbaled;
    // Works as spoilerBtn does, but follows the car's hasSkoopers flag.
    Ref<Image> skooperBtn;
    Sprite skooperEnabled, skooperDisbaled;

    void Awake() override;
    void Start() override;
    void Update() override;

    void BackToMainMenu();
    // Opens the category menu and refreshes the spoiler and scoop buttons for the current car, so
    // call it again after the car changes.
    void CustomizationBtn();
    void CustomizationBackBtn();

    // Each pair below opens and closes one category's panel. A Back method restores the category
    // menu, not car selection.
    void PaintBtn();
    void PaintBackBtn();
    void TyreBtn();
    void TyreBackBtn();
    void RimBtn();
    void RimBackBtn();
    void SkinBtn();
    void SkinBackBtn();
    void SpoilerBtn();
    void SpoilerBackBtn();
    void SkooperBtn();
    void SkooperBackBtn();
    void LiscenceBtn();
    void LiscenceBackBtn();

    // The Set methods take an index into the category's item table, and an index that the manager
    // rejects changes nothing. Save goes through the private helper of that name, while Read, Buy
    // and Remove go directly to the manager.
    void ReadBodyPaintData();
    void SetBodyPaint(int index);
    void SaveBodyPaint();
    void BuyBodyPaint();
    void ReadWheelsData();
    void SetWheel(int index);
    void SaveWheel();
    void BuyWheel();
    void ReadRimData();
    void SetRim(int index);
    void SaveRim();
    void BuyRim();
    void ReadVinylsData();
    void SetVinyl(int index);
    void SaveVinyl();
    void BuyVinyl();
    void RemoveVinyl();
    void ReadSpoilersData();
    void SetSpoiler(int index);
    void SaveSpoiler();
    void BuySpoiler();
    void RemoveSpoiler();
    void ReadSkooperData();
    void SetSkooper(int index);
    void SaveSkooper();
    void BuySkooper();
    void RemoveSkooper();
    void ReadLiscenceData();
    void SetLiscence(int index);
    void SaveLiscence();
    void BuyLiscence();

    // For the managers: the category's Save control shown and its Buy control hidden, or both
    // hidden.
    void ShowSaveControl(ItemCategory category, bool owned);
    void HideSaveAndBuy(ItemCategory category);
    // The category's manager, if registered.
    static ItemManager* Manager(ItemCategory category);
    // Whether the garage's shown car can carry the category's items (false only for spoilers and
    // scoops on a car without them).
    static bool Available(ItemCategory category);

    // Lists the members that reflection exposes. The macros take the identifiers themselves, so
    // entries must match the declarations exactly, odd spellings included. A new panel widget
    // needs its field, an entry here and a place in ControlsOf. The static instance is left out
    // because it is assigned at run time.
    SC_REFLECT(Customization) {
        t.SC_FIELD(gameCenter)
            .SC_FIELD(cashText)
            .SC_FIELD(diamondText)
            .SC_FIELD(BodyPaintPriceText)
            .SC_FIELD(BodyPaintSaveBtn)
            .SC_FIELD(BodyPaintBuyBtn)
            .SC_FIELD(WheelPriceText)
            .SC_FIELD(WheelSaveBtn)
            .SC_FIELD(WheelBuyBtn)
            .SC_FIELD(RimPriceText)
            .SC_FIELD(RimSaveBtn)
            .SC_FIELD(RimBuyBtn)
            .SC_FIELD(VinylPriceText)
            .SC_FIELD(VinylSaveBtn)
            .SC_FIELD(VinylBuyBtn)
            .SC_FIELD(SpoilerPriceText)
            .SC_FIELD(SpoilerSaveBtn)
            .SC_FIELD(SpoilerBuyBtn)
            .SC_FIELD(SkooperPriceText)
            .SC_FIELD(SkooperSaveBtn)
            .SC_FIELD(SkooperBuyBtn)
            .SC_FIELD(LiscencePriceText)
            .SC_FIELD(LiscenceSaveBtn)
            .SC_FIELD(LiscenceBuyBtn)
            .SC_FIELD(CarSelectionScreen)
            .SC_FIELD(CustomizationScreen)
            .SC_FIELD(PaintScreen)
            .SC_FIELD(TyreScreen)
            .SC_FIELD(RimScreen)
            .SC_FIELD(SkinScreen)
            .SC_FIELD(SpoilerScreen)
            .SC_FIELD(SkooperScreen)
            .SC_FIELD(LiscenceScreen)
            .SC_FIELD(spoilerBtn)
            .SC_FIELD(spoilerEnabled)
            .SC_FIELD(spoilerDisbaled)
            .SC_FIELD(skooperBtn)
            .SC_FIELD(skooperEnabled)
            .SC_FIELD(skooperDisbaled)
            .SC_OP(BackToMainMenu)
            .SC_OP(CustomizationBtn)
            .SC_OP(CustomizationBackBtn)
            .SC_OP(PaintBtn)
            .SC_OP(PaintBackBtn)
            .SC_OP(TyreBtn)
            .SC_OP(TyreBackBtn)
            .SC_OP(RimBtn)
            .SC_OP(RimBackBtn)
            .SC_OP(SkinBtn)
            .SC_OP(SkinBackBtn)
            .SC_OP(SpoilerBtn)
            .SC_OP(SpoilerBackBtn)
            .SC_OP(SkooperBtn)
            .SC_OP(SkooperBackBtn)
            .SC_OP(LiscenceBtn)
            .SC_OP(LiscenceBackBtn)
            .SC_OP(ReadBodyPaintData)
            .SC_OP(SetBodyPaint)
            .SC_OP(SaveBodyPaint)
            .SC_OP(BuyBodyPaint)
            .SC_OP(ReadWheelsData)
            .SC_OP(SetWheel)
            .SC_OP(SaveWheel)
            .SC_OP(BuyWheel)
            .SC_OP(ReadRimData)
            .SC_OP(SetRim)
            .SC_OP(SaveRim)
            .SC_OP(BuyRim)
            .SC_OP(ReadVinylsData)
            .SC_OP(SetVinyl)
            .SC_OP(SaveVinyl)
            .SC_OP(BuyVinyl)
            .SC_OP(RemoveVinyl)
            .SC_OP(ReadSpoilersData)
            .SC_OP(SetSpoiler)
            .SC_OP(SaveSpoiler)
            .SC_OP(BuySpoiler)
            .SC_OP(RemoveSpoiler)
            .SC_OP(ReadSkooperData)
            .SC_OP(SetSkooper)
            .SC_OP(SaveSkooper)
            .SC_OP(BuySkooper)
            .SC_OP(RemoveSkooper)
            .SC_OP(ReadLiscenceData)
            .SC_OP(SetLiscence)
            .SC_OP(SaveLiscence)
            .SC_OP(BuyLiscence);
    }

  private:
    // One category's widgets as borrowed pointers, meant to be fetched for each use and not
    // stored. ControlsOf fills it by position, so reordering the fields means changing every brace
    // list there.
    struct Controls {
        Text* price = nullptr;
        GameObject* save = nullptr;
        GameObject* buy = nullptr;
        GameObject* screen = nullptr;
    };
    Controls ControlsOf(ItemCategory category) const;
    // hideControls is true for every category except plates.
    void Open(ItemCategory category, bool hideControls);
    void Close(ItemCategory category);
    // Ownership and price on display, then the manager's preview.
    void Preview(ItemCategory category, int index);
    // The manager's Save, then the rewarded interstitial.
    void Save(ItemCategory category);
    // Picks on or off as the sprite according to enabled; an empty button reference is ignored.
    void SetCategoryButton(const Ref<Image>& button, bool enabled, const Sprite& on,
                           const Sprite& off);
};

}  // namespace sc
