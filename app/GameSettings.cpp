/*
 * Holds one copy of the settings and sends changes through Change, which replaces the copy,
 * applies it to the engine and saves it if there is a store. Awake loads and applies without
 * saving.
 */
#include "app/GameSettings.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"

namespace sc {

void GameSettings::Awake() {
    if (const SaveStore* store = engine().store()) {
        std::vector<std::string> problems;
        settings_ = PlayerSettings::Load(*store, &problems);
        for (const std::string& p : problems) Log::Warning(p);
    }
    // A full screen asked for on the command line holds for the run.
    if (engine().fullscreen) settings_.fullscreen = true;
    Apply(engine(), settings_);
}

void GameSettings::Update() {
    // Apply copies the setting into the engine's flag, so the two differ only after something else
    // has flipped that flag. Change makes them equal again, so one flip is saved once.
    if (engine().fullscreen == settings_.fullscreen) return;
    PlayerSettings s = settings_;
    s.fullscreen = engine().fullscreen;
    Change(s);
}

void GameSettings::Change(const PlayerSettings& settings) {
    settings_ = settings;
    Apply(engine(), settings_);
    if (SaveStore* store = engine().store()) settings_.Save(*store);
}

void GameSettings::ToggleMute() {
    PlayerSettings s = settings_;
    s.muted = !s.muted;
    Change(s);
}

GameSettings* GameSettings::Of(const Engine& engine) {
    return engine.FindComponent<GameSettings>();
}

void GameSettings::Apply(Engine& engine, const PlayerSettings& s) {
    Input& in = engine.input;
    in.bindings = s.bindings;
    in.steeringSensitivity = static_cast<float>(s.steeringSensitivity) / 100.0f;
    in.autoThrottle = s.autoThrottle;
    if (Audio* audio = engine.audio()) {
        // Muting sends zero but leaves soundVolume alone, so unmuting brings back the old level;
        // 80 becomes 0.8.
        audio->SetMasterVolume(s.muted ? 0.0f : static_cast<float>(s.soundVolume) / 100.0f);
        audio->SetGroupTrim("Driving", static_cast<float>(s.engineVolume) / 100.0f);
    }
    engine.fullscreen = s.fullscreen;
    using Q = Engine::GraphicsQuality;
    // Text other than "low" or "high" selects Auto.
    engine.graphicsQuality = s.graphicsQuality == "low"    ? Q::Low
                             : s.graphicsQuality == "high" ? Q::High
                                                           : Q::Auto;
}

}  // namespace sc
