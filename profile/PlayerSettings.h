#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Bindings.h"

namespace sc {

class SaveStore;

// What the player set on the settings screen, as the save store keeps it: one key a setting, each
// read back checked. A value that is not what its key holds (a text for a number, a volume of
// 250, a key bound twice) is refused with a message naming the key, and the default stands for
// it; the stored value is left as it is.
struct PlayerSettings {
    // The store's keys, all new beside the game's own.
    static constexpr std::string_view kSoundVolume = "SoundVolume";                  // 0..100
    static constexpr std::string_view kEngineVolume = "EngineVolume";                // 0..100
    static constexpr std::string_view kSoundMuted = "SoundMuted";                    // 0 or 1
    static constexpr std::string_view kSteeringSensitivity = "SteeringSensitivity";  // 50..150
    static constexpr std::string_view kAutoThrottle = "AutoThrottle";                // 0 or 1
    static constexpr std::string_view kGraphicsQuality = "GraphicsQuality";  // "low", "high"
    static constexpr std::string_view kShowFps = "ShowFps";                  // 0 or 1
    static constexpr std::string_view kFullscreen = "Fullscreen";            // 0 or 1
    static constexpr std::string_view kCameraView = "CameraView";            // 0, 1, 2
    // A binding's key: "Key" + action ("KeyThrottle"), "KeyThrottleAlt" for the second key,
    // "Pad" + action for the pad control; the value is the key's or control's name, "" for none.
    static std::string BindingKey(Action a, int slot);

    static constexpr int kMinSteering = 50, kMaxSteering = 150;
    static constexpr int kCameraViews = 3;

    int soundVolume = 100;   // per cent of the mixer's gains, everything heard
    int engineVolume = 100;  // per cent, the cars' engine, skid and boost sounds
    bool muted = false;
    Bindings bindings;
    int steeringSensitivity = 100;  // per cent
    bool autoThrottle = false;
    std::string graphicsQuality;  // "" (absent: the renderer chooses), "low" or "high"
    bool showFps = true;
    bool fullscreen = false;
    int cameraView = 0;  // 0 chase, 1 far chase, 2 bonnet

    bool operator==(const PlayerSettings&) const = default;

    // Reads every setting from `store`; each refused value adds a line to `problems`.
    static PlayerSettings Load(const SaveStore& store, std::vector<std::string>* problems);
    // Writes the settings that differ from what `store` holds.
    void Save(SaveStore& store) const;
    // One setting alone, without the rest (the frame-rate label asks every frame).
    static bool ShowFps(const SaveStore* store);
    static int CameraView(const SaveStore* store);
};

}  // namespace sc
