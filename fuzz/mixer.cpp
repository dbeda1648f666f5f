// The mixer asset (assets/audio/mixer.json), read as the audio service reads it when it starts. A
// file that reads gives gains from 0 to 4; one that does not leaves every group at full gain.
#include <fstream>

#include "fuzz/support/FuzzSupport.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sc;
    fuzz::QuietLog();
    const auto file = fuzz::OverlayAssets() / "audio" / "mixer.json";
    fuzz::WriteFile(file, data, size);

    static const Registry registry;
    Engine engine(registry, {.assets = fuzz::OverlayAssets(), .seed = 1});
    Audio audio(engine, std::make_unique<audio::NullAudioBackend>(fuzz::OverlayAssets()));
    std::string error;
    if (audio.LoadMixer(file, &error)) {
        nlohmann::json j = nlohmann::json::parse(std::ifstream(file));
        for (auto& [name, gain] : j["groups"].items()) {
            const float g = audio.GroupVolume(name);
            if (!audio.HasGroup(name) || !(g >= 0 && g <= 4)) fuzz::Fail("group " + name);
        }
    } else if (audio.HasGroup("Master") || audio.GroupVolume("Master") != 1.0f) {
        fuzz::Fail("a bad mixer file changed a group");
    }
    return 0;
}
