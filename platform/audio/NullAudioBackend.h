#pragma once
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace sc::audio {

// Plays nothing but keeps the books a real device would: what sounds, at what gain, and when a
// non-looping clip runs out (as Update's time passes, scaled by pitch). Used headless and when no
// device opens.
class NullAudioBackend final : public AudioBackend {
  public:
    static constexpr size_t kOneShotSlots = 16;  // like the device's pool: the oldest is cut

    explicit NullAudioBackend(std::filesystem::path assets = {});

    ClipHandle LoadClip(std::string_view assetPath) override;
    float ClipLength(ClipHandle clip) const override;
    VoiceHandle CreateVoice(std::string_view group = {}) override;
    void DestroyVoice(VoiceHandle voice) override;
    void Play(VoiceHandle voice, ClipHandle clip, bool loop) override;
    void PlayOneShot(VoiceHandle voice, ClipHandle clip, float volume = 1.0f) override;
    void PlayOneShot(glm::vec3 position, ClipHandle clip, float volume = 1.0f,
                     std::string_view group = {}) override;
    void Stop(VoiceHandle voice) override;
    void SetVolume(VoiceHandle voice, float volume) override;
    void SetPitch(VoiceHandle voice, float pitch) override;
    void SetMute(VoiceHandle voice, bool mute) override;
    void Set3D(VoiceHandle voice, bool spatial, glm::vec3 position) override;
    void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) override;
    void SetGroupVolume(std::string_view group, float gain) override;
    void SetMasterGain(float gain) override { master_ = gain < 0 ? 0 : gain; }
    void SetPaused(bool paused) override;
    bool IsPaused() const override { return paused_; }
    bool IsPlaying(VoiceHandle voice) const override;
    float EffectiveGain(VoiceHandle voice) const override;
    void Update(float dt) override;

    // For scripts and tests: the clip a voice is on (-1 if none) and the one-shots in flight.
    ClipHandle CurrentClip(VoiceHandle voice) const;
    size_t ActiveOneShots() const { return oneShots_.size(); }

  private:
    struct Clip {
        float seconds = 0;
    };
    struct Voice {
        std::string group;
        float volume = 1, pitch = 1;
        bool mute = false, spatial = false, loop = false;
        glm::vec3 position{0};
        ClipHandle clip = kNoHandle;
        double played = 0;  // seconds of the clip consumed
    };
    struct OneShot {
        VoiceHandle owner = kNoHandle;  // none for one-shots placed in the world
        double remaining = 0;
    };

    void StartOneShot(VoiceHandle owner, ClipHandle clip);
    float GroupGain(const std::string& group) const;

    std::filesystem::path assets_;
    std::vector<Clip> clips_;
    std::unordered_map<std::string, ClipHandle> clipByPath_;
    std::map<VoiceHandle, Voice> voices_;
    VoiceHandle nextVoice_ = 0;
    std::deque<OneShot> oneShots_;  // oldest first
    std::unordered_map<std::string, float> groupGain_;
    float master_ = 1;
    bool paused_ = false;
};

}  // namespace sc::audio
