#pragma once
#include <memory>

#include "platform/audio/AudioBackend.h"

namespace sc::audio {

// The device backend. One voice owns one source; one-shots share a small pool of sources and the
// oldest is cut when all are busy. The OpenAL context is process-wide: keep one of these at a time.
class OpenAlBackend final : public AudioBackend {
  public:
    static constexpr size_t kOneShotSources = 16;

    // nullptr when no device or context opens.
    static std::unique_ptr<OpenAlBackend> Open(std::filesystem::path assets);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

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
    void SetMasterGain(float gain) override;
    void SetPaused(bool paused) override;
    bool IsPaused() const override;
    bool IsPlaying(VoiceHandle voice) const override;
    float EffectiveGain(VoiceHandle voice) const override;
    void Update(float dt) override;

    struct Impl;

  private:
    explicit OpenAlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace sc::audio
