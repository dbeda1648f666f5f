#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

struct PlayerSettings;

// The settings screen (assets/prefabs/SettingsScreen.json, with the long-lived objects, so the
// menu and every pause panel open the same one): pages of sound, controls, a picture of the
// controls, and graphics. Every change is applied and stored at once through GameSettings.
//
// Remapping: a binding's button asks for the new key (or pad control for the pad column); the
// next one pressed takes the slot unless another action has it, which is refused with a message
// naming that action. Escape, or a click anywhere, gives up waiting.
class SettingsScreen : public Component {
  public:
    Ref<GameObject> panel;  // shown while open
    std::vector<Ref<GameObject>> pages;
    std::vector<Ref<Image>> tabs;  // lit for the page shown
    Ref<Slider> soundSlider;
    Ref<Slider> engineSlider;
    Ref<Text> soundValue;
    Ref<Text> engineValue;
    Ref<Text> muteText;
    // Action by action (the Action order), each its key, second key and pad control.
    std::vector<Ref<Text>> bindingTexts;
    std::vector<Ref<Image>> bindingImages;
    Ref<Text> message;
    Ref<Text> steeringValue;
    Ref<Text> autoThrottleText;
    std::vector<Ref<Image>> qualityImages;  // auto, low, high
    Ref<Text> fpsText;
    Ref<Text> fullscreenText;
    Color tabColor{0.16f, 0.25f, 0.40f, 1};
    Color tabLitColor{0.18f, 0.56f, 0.92f, 1};
    Color cellColor{0.20f, 0.30f, 0.46f, 1};
    Color cellWaitingColor{0.92f, 0.62f, 0.12f, 1};

    // Which binding waits for a key: action * 3 + slot, -1 for none (scripts and dumps read it).
    int waiting = -1;
    int page = 0;

    bool isOpen() const;
    // Open, or closed by a key this frame: the keys are the screen's, not the driving's.
    bool TakesKeys() const;
    void Open();
    void Close();
    void ShowPage(int index);
    void ToggleMute();
    // Waits for the key (slot 0, 1) or pad control (slot 2) of binding `index` (action * 3 +
    // slot); the same button again gives up.
    void Rebind(int index);
    void ClearBinding();  // the waiting slot becomes empty
    void RestoreDefaults();
    void SteeringDown();
    void SteeringUp();
    void ToggleAutoThrottle();
    void SetQuality(int index);  // 0 the renderer chooses, 1 low, 2 high
    void ToggleFps();
    void ToggleFullscreen();

    void Update() override;

    // The settings screen of `engine`'s run, if it has one.
    static SettingsScreen* Of(const Engine& engine);

    SC_REFLECT(SettingsScreen) {
        t.SC_FIELD(panel)
            .SC_FIELD(pages)
            .SC_FIELD(tabs)
            .SC_FIELD(soundSlider)
            .SC_FIELD(engineSlider)
            .SC_FIELD(soundValue)
            .SC_FIELD(engineValue)
            .SC_FIELD(muteText)
            .SC_FIELD(bindingTexts)
            .SC_FIELD(bindingImages)
            .SC_FIELD(message)
            .SC_FIELD(steeringValue)
            .SC_FIELD(autoThrottleText)
            .SC_FIELD(qualityImages)
            .SC_FIELD(fpsText)
            .SC_FIELD(fullscreenText)
            .SC_FIELD(tabColor)
            .SC_FIELD(tabLitColor)
            .SC_FIELD(cellColor)
            .SC_FIELD(cellWaitingColor)
            .SC_FIELD(waiting)
            .SC_FIELD(page)
            .SC_OP(Open)
            .SC_OP(Close)
            .SC_OP(ShowPage)
            .SC_OP(ToggleMute)
            .SC_OP(Rebind)
            .SC_OP(ClearBinding)
            .SC_OP(RestoreDefaults)
            .SC_OP(SteeringDown)
            .SC_OP(SteeringUp)
            .SC_OP(ToggleAutoThrottle)
            .SC_OP(SetQuality)
            .SC_OP(ToggleFps)
            .SC_OP(ToggleFullscreen);
    }

  private:
    void Change(const PlayerSettings& settings);
    void Refresh();  // the screen's texts from the settings
    void Say(const std::string& text);
    int64_t closedFrame_ = -1;  // the frame Escape closed the screen: that key is taken
};

// On the menu and on each pause panel: SETTINGS opens the settings screen, the sound button shows
// whether the game is muted and switches it.
class SettingsButtons : public Component {
  public:
    Ref<Text> muteLabel;
    Ref<Image> muteImage;
    Color onColor{0.18f, 0.56f, 0.92f, 1};
    Color mutedColor{0.72f, 0.16f, 0.14f, 1};

    void OpenSettings();
    void ToggleMute();
    void Update() override;

    SC_REFLECT(SettingsButtons) {
        t.SC_FIELD(muteLabel)
            .SC_FIELD(muteImage)
            .SC_FIELD(onColor)
            .SC_FIELD(mutedColor)
            .SC_OP(OpenSettings)
            .SC_OP(ToggleMute);
    }
};

}  // namespace sc
