// The player's stored settings: each input line "KEY=VALUE" is stored (a whole number as an int,
// anything else as text), then the settings are read. Whatever is stored, every refusal names its
// key, what is read is in range with no key or pad control bound twice, and writing it back reads
// back the same with nothing refused.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/store/SaveStore.h"
#include "profile/PlayerSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sc;
    fuzz::QuietLog();
    auto store = SaveStore::InMemory();
    std::vector<std::string> keys;
    fuzz::StoreLines(*store, {reinterpret_cast<const char*>(data), size},
                     [&](const std::string& key, std::optional<int32_t>) { keys.push_back(key); });

    std::vector<std::string> problems;
    const PlayerSettings s = PlayerSettings::Load(*store, &problems);
    for (const std::string& p : problems) {
        bool named = false;
        for (const std::string& k : keys)
            if (!k.empty() && p.find("settings: " + k + " holds ") == 0) named = true;
        if (!named) fuzz::Fail("a refusal that names no stored key: " + p);
    }
    if (s.soundVolume < 0 || s.soundVolume > 100 || s.engineVolume < 0 || s.engineVolume > 100 ||
        s.steeringSensitivity < PlayerSettings::kMinSteering ||
        s.steeringSensitivity > PlayerSettings::kMaxSteering || s.cameraView < 0 ||
        s.cameraView >= PlayerSettings::kCameraViews)
        fuzz::Fail("a setting out of its range");
    if (!s.graphicsQuality.empty() && s.graphicsQuality != "low" && s.graphicsQuality != "high")
        fuzz::Fail("a graphics quality that is neither low nor high");
    std::set<std::string> keysBound, padsBound;
    for (int a = 0; a < kActionCount; ++a)
        for (int slot = 0; slot < Bindings::kSlots; ++slot) {
            const std::string& name = s.bindings.Get(static_cast<Action>(a), slot);
            if (name.empty()) continue;
            const bool pad = slot == Bindings::kPadSlot;
            if (!(pad ? Bindings::KnownPadControl(name) : Bindings::KnownKey(name)))
                fuzz::Fail("an unknown name bound: " + name);
            if (!(pad ? padsBound : keysBound).insert(name).second)
                fuzz::Fail("bound twice: " + name);
        }

    s.Save(*store);
    std::vector<std::string> again;
    if (!(PlayerSettings::Load(*store, &again) == s) || !again.empty())
        fuzz::Fail("the settings written back read back otherwise");
    return 0;
}
