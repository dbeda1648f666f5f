/*
 * Runs the settings screen as an editor over the current player settings. The handlers that edit a
 * setting alter a copy and pass it to Change, which applies it and then redraws from the settings
 * as they now stand. Update turns polled input into the same kind of edit: slider positions while
 * no binding waits, or the next key or pad control while one does. The shared waiting index
 * decides which, so it has to be reset before Change, or the cell is redrawn as still waiting.
 */
#include "app/SettingsScreen.h"

#include <algorithm>
#include <cmath>

#include "app/GameSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "profile/PlayerSettings.h"

namespace sc {
namespace {

// Falls back to default settings when the engine has no GameSettings. The static keeps the
// returned reference valid; editors take a copy.
const PlayerSettings& Current(const Engine& e) {
    static const PlayerSettings defaults;
    const GameSettings* g = GameSettings::Of(e);
    return g ? g->current() : defaults;
}

// Skips references that are not set, and writes only when the string differs.
void SetText(Ref<Text>& t, const std::string& s) {
    if (Text* text = t.get(); text && text->text != s) text->text = s;
}

std::string OnOff(bool on) {
    return on ? "ON" : "OFF";
}

std::string Percent(int v) {
    return std::to_string(v) + "%";
}

constexpr int kSlots = Bindings::kSlots;

}  // namespace

SettingsScreen* SettingsScreen::Of(const Engine& engine) {
    return engine.FindComponent<SettingsScreen>();
}

bool SettingsScreen::isOpen() const {
    const GameObject* p = panel.get();
    return p && p->activeInHierarchy();
}

bool SettingsScreen::TakesKeys() const {
    return isOpen() || closedFrame_ == engine().time.frameCount;
}

void SettingsScreen::Open() {
    if (GameObject* p = panel.get()) p->SetActive(true);
    waiting = -1;
    Say("");
    ShowPage(page);
}

void SettingsScreen::Close() {
    waiting = -1;
    if (GameObject* p = panel.get()) p->SetActive(false);
}

void SettingsScreen::ShowPage(int index) {
    // With no pages the clamp's upper bound would be -1, below its lower one. With four pages,
    // index 9 shows page 3.
    if (pages.empty()) return;
    page = std::clamp(index, 0, static_cast<int>(pages.size()) - 1);
    waiting = -1;
    for (size_t i = 0; i < pages.size(); ++i)
        if (GameObject* p = pages[i].get()) p->SetActive(static_cast<int>(i) == page);
    for (size_t i = 0; i < tabs.size(); ++i)
        if (Image* t = tabs[i].get())
            t->color = static_cast<int>(i) == page ? tabLitColor : tabColor;
    Refresh();
}

void SettingsScreen::Change(const PlayerSettings& s) {
    if (GameSettings* g = GameSettings::Of(engine()))
        g->Change(s);
    else
        GameSettings::Apply(engine(), s);
    // Comes last because it reads the settings back rather than using s.
    Refresh();
}

void SettingsScreen::Say(const std::string& text) {
    SetText(message, text);
}

void SettingsScreen::ToggleMute() {
    PlayerSettings s = Current(engine());
    s.muted = !s.muted;
    Change(s);
}

// With three slots, index 7 is action 2, slot 1, its second key. An index outside the table is
// ignored.
void SettingsScreen::Rebind(int index) {
    if (index < 0 || index >= kActionCount * kSlots) return;
    if (waiting == index) {
        waiting = -1;
        Say("");
    } else {
        waiting = index;
        const Action a = static_cast<Action>(index / kSlots);
        const bool pad = index % kSlots == Bindings::kPadSlot;
        Say(std::string(pad ? "Press the pad control for " : "Press the new key for ") +
            std::string(Bindings::Label(a)) + " (Escape: keep it, CLEAR: none)");
    }
    Refresh();
}

void SettingsScreen::ClearBinding() {
    if (waiting < 0) {
        Say("Pick a binding first, then CLEAR empties it");
        return;
    }
    PlayerSettings s = Current(engine());
    const Action a = static_cast<Action>(waiting / kSlots);
    s.bindings.Bind(a, waiting % kSlots, "");
    waiting = -1;
    Change(s);
    Say(std::string(Bindings::Label(a)) + ": cleared");
}

// Resets bindings, steering and auto throttle; the sound and graphics settings stay as the copy
// holds them.
void SettingsScreen::RestoreDefaults() {
    PlayerSettings s = Current(engine());
    s.bindings = Bindings::Defaults();
    s.steeringSensitivity = PlayerSettings{}.steeringSensitivity;
    s.autoThrottle = false;
    waiting = -1;
    Change(s);
    Say("The default controls are back");
}

void SettingsScreen::SteeringDown() {
    PlayerSettings s = Current(engine());
    s.steeringSensitivity = std::max(PlayerSettings::kMinSteering, s.steeringSensitivity - 10);
    Change(s);
}

void SettingsScreen::SteeringUp() {
    PlayerSettings s = Current(engine());
    s.steeringSensitivity = std::min(PlayerSettings::kMaxSteering, s.steeringSensitivity + 10);
    Change(s);
}

void SettingsScreen::ToggleAutoThrottle() {
    PlayerSettings s = Current(engine());
    s.autoThrottle = !s.autoThrottle;
    Change(s);
}

void SettingsScreen::SetQuality(int index) {
    PlayerSettings s = Current(engine());
    // Any index but 1 and 2 stores an empty string, which Refresh shows as button 0.
    s.graphicsQuality = index == 1 ? "low" : index == 2 ? "high" : "";
    Change(s);
}

void SettingsScreen::ToggleFps() {
    PlayerSettings s = Current(engine());
    s.showFps = !s.showFps;
    Change(s);
}

void SettingsScreen::ToggleFullscreen() {
    PlayerSettings s = Current(engine());
    s.fullscreen = !s.fullscreen;
    Change(s);
}

// Escape ends the wait when a binding is waiting and closes the screen otherwise, so leaving from
// a wait takes two presses.
void SettingsScreen::Update() {
    if (!isOpen()) return;
    const Input& in = engine().input;
    if (waiting < 0) {
        if (in.GetKeyDown("Escape")) {
            Close();
            // Close itself leaves this alone, so closing the screen by a button does not claim the
            // frame's keys.
            closedFrame_ = engine().time.frameCount;
            return;
        }
        // The sliders, once dragged, are the volumes.
        PlayerSettings s = Current(engine());
        // A missing slider reads as -1, which the checks below leave out. Rounding turns 54.6 into
        // 55.
        const int sound = soundSlider ? static_cast<int>(std::lround(soundSlider->value)) : -1;
        const int eng = engineSlider ? static_cast<int>(std::lround(engineSlider->value)) : -1;
        // Comparing first keeps Change, which also stores the settings, from running on frames
        // where no slider moved.
        if ((sound >= 0 && sound != s.soundVolume) || (eng >= 0 && eng != s.engineVolume)) {
            if (sound >= 0) s.soundVolume = std::clamp(sound, 0, 100);
            if (eng >= 0) s.engineVolume = std::clamp(eng, 0, 100);
            Change(s);
        }
        return;
    }
    const Action a = static_cast<Action>(waiting / kSlots);
    const int slot = waiting % kSlots;
    const bool pad = slot == Bindings::kPadSlot;
    // Read for pad slots too, so Escape can end that wait and other keys can get a hint.
    const std::string key = in.AnyKeyDown();
    if (key == "Escape") {
        waiting = -1;
        Say(std::string(Bindings::Label(a)) + " is unchanged");
        Refresh();
        return;
    }
    const std::string pressed = pad ? in.AnyPadDown() : key;
    if (pressed.empty()) {
        if (pad && !key.empty()) Say("That is a key: press a control on the pad");
        return;
    }
    PlayerSettings s = Current(engine());
    Action clash;
    // Bind works on the copy, so a refusal leaves the current settings alone and the binding keeps
    // waiting. Holder then tells a control that is already taken from one that can't be used at
    // all; clash is read only if it finds a holder.
    if (!s.bindings.Bind(a, slot, pressed, &clash)) {
        if (s.bindings.Holder(pressed, pad, &clash, nullptr))
            Say(pressed + " is already " + std::string(Bindings::Label(clash)) +
                ": press another, or Escape");
        else
            Say(pressed + " can't be used" +
                (pressed == "F11" ? " (it is the full-screen key)" : "") +
                ": press another, or Escape");
        return;
    }
    waiting = -1;
    Change(s);
    Say(std::string(Bindings::Label(a)) + ": " + pressed);
}

void SettingsScreen::Refresh() {
    const PlayerSettings& s = Current(engine());
    if (Slider* sl = soundSlider.get()) sl->SetValue(static_cast<float>(s.soundVolume));
    if (Slider* sl = engineSlider.get()) sl->SetValue(static_cast<float>(s.engineVolume));
    SetText(soundValue, Percent(s.soundVolume));
    SetText(engineValue, Percent(s.engineVolume));
    SetText(muteText, s.muted ? "MUTED" : "SOUND ON");
    // Stops at the shorter of the binding table and the texts set up, so a screen may have fewer
    // cells.
    for (int i = 0; i < kActionCount * kSlots && i < static_cast<int>(bindingTexts.size()); ++i) {
        const std::string& name = s.bindings.Get(static_cast<Action>(i / kSlots), i % kSlots);
        const bool wait = i == waiting;
        SetText(bindingTexts[static_cast<size_t>(i)],
                wait ? (i % kSlots == Bindings::kPadSlot ? "PRESS ON PAD" : "PRESS A KEY")
                     : (name.empty() ? "-" : name));
        if (i < static_cast<int>(bindingImages.size()))
            if (Image* img = bindingImages[static_cast<size_t>(i)].get())
                img->color = wait ? cellWaitingColor : cellColor;
    }
    SetText(steeringValue, Percent(s.steeringSensitivity));
    SetText(autoThrottleText, OnOff(s.autoThrottle));
    // The reverse of SetQuality: any string but low and high lights button 0.
    const int q = s.graphicsQuality == "low" ? 1 : s.graphicsQuality == "high" ? 2 : 0;
    for (size_t i = 0; i < qualityImages.size(); ++i)
        if (Image* img = qualityImages[i].get())
            img->color = static_cast<int>(i) == q ? tabLitColor : tabColor;
    SetText(fpsText, OnOff(s.showFps));
    SetText(fullscreenText, OnOff(s.fullscreen));
}

void SettingsButtons::OpenSettings() {
    if (SettingsScreen* s = SettingsScreen::Of(engine())) s->Open();
}

void SettingsButtons::ToggleMute() {
    // Goes straight to GameSettings, so no settings screen is needed; without GameSettings the
    // click does nothing.
    if (GameSettings* g = GameSettings::Of(engine())) g->ToggleMute();
}

// Polled each frame, so a mute switched on the settings screen shows here too.
void SettingsButtons::Update() {
    const bool muted = Current(engine()).muted;
    SetText(muteLabel, muted ? "MUTED" : "SOUND");
    if (Image* img = muteImage.get()) img->color = muted ? mutedColor : onColor;
}

}  // namespace sc
