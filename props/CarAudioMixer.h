#pragma once
#include <string>
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class AudioSource;

// Routes a car's sounds into the mixer's "Driving" group once its controller has made them, and
// mutes and unmutes them on request (a level's end, a respawn). In the garage, whose car browser
// is a VehicleSelection, the cars stay silent. Muting is each source's own and independent of the
// global pause of the pause menus, so a muted car stays muted across a pause and a resume.
class CarAudioMixer : public Component {
  public:
    static inline CarAudioMixer* instance = nullptr;  // the last car's; nothing reads it

    std::vector<Ref<AudioSource>> audioSource;  // found 0.2 s after the car is created
    std::vector<std::string> group;             // the mixer's groups matching "Driving"
    std::string Mixer = "audio/mixer.json";     // the mixer asset; the run has this one

    static constexpr double kFindDelay = 0.2;  // game seconds
    static constexpr const char* kGroup = "Driving";

    void PauseCarAudio();
    void ResumeCarAudio();
    Routine FindAudioSources();

    void Awake() override;
    void OnDestroy() override;

    SC_REFLECT(CarAudioMixer) {
        t.SC_FIELD(audioSource)
            .SC_FIELD(group)
            .SC_FIELD(Mixer)
            .SC_OP(PauseCarAudio)
            .SC_OP(ResumeCarAudio);
    }
};

}  // namespace sc
