#pragma once
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string_view>

namespace sc::audio {

using ClipHandle = int;   // -1: no clip
using VoiceHandle = int;  // -1: no voice
inline constexpr int kNoHandle = -1;

// What the game plays sound through. A voice is one emitter (a car's engine, the menu music);
// one-shots are fire-and-forget sounds that may overlap. Unknown handles are ignored, and no
// operation throws. Effective gain = voice volume x its group's gain x the master gain x (muted ? 0
// : 1).
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // OpenAL, unless `headless` or no device opens: then the silent bookkeeping backend (the
    // latter logs "sound: no audio device, running silent"). Clip paths are under `assets`.
    static std::unique_ptr<AudioBackend> CreateDefault(bool headless, std::filesystem::path assets);

    // A WAV by asset path ("sounds/click.wav"), cached by path; -1 (logged once) if unreadable.
    virtual ClipHandle LoadClip(std::string_view assetPath) = 0;
    virtual float ClipLength(ClipHandle clip) const = 0;  // seconds; 0 for an unknown clip

    // `group` names the mixer group whose gain scales this voice; empty means none.
    virtual VoiceHandle CreateVoice(std::string_view group = {}) = 0;
    virtual void DestroyVoice(VoiceHandle voice) = 0;

    // Restarts `voice` on `clip`; a later Play replaces the clip.
    virtual void Play(VoiceHandle voice, ClipHandle clip, bool loop) = 0;
    // Overlaps the voice's own clip: takes the voice's place, 3D setting and gain.
    virtual void PlayOneShot(VoiceHandle voice, ClipHandle clip, float volume = 1.0f) = 0;
    // A spatial one-shot at a world position.
    virtual void PlayOneShot(glm::vec3 position, ClipHandle clip, float volume = 1.0f,
                             std::string_view group = {}) = 0;
    // Stops the voice's clip and its one-shots.
    virtual void Stop(VoiceHandle voice) = 0;

    virtual void SetVolume(VoiceHandle voice, float volume) = 0;
    virtual void SetPitch(VoiceHandle voice, float pitch) = 0;  // 1 = as recorded; also the speed
    virtual void SetMute(VoiceHandle voice, bool mute) = 0;
    // Spatial voices are placed in the world; the others play as if at the listener.
    virtual void Set3D(VoiceHandle voice, bool spatial, glm::vec3 position) = 0;
    virtual void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) = 0;
    virtual void SetGroupVolume(std::string_view group, float gain) = 0;
    // Scales everything heard (the player's volume; 0 is mute), over the voices' and groups'
    // gains.
    virtual void SetMasterGain(float gain) = 0;

    // The listener's pause: holds every sounding voice and one-shot, and resumes exactly those.
    // A Play while paused starts on resume.
    virtual void SetPaused(bool paused) = 0;
    virtual bool IsPaused() const = 0;

    // True while the voice's clip or one of its one-shots sounds (so false while paused).
    virtual bool IsPlaying(VoiceHandle voice) const = 0;
    virtual float EffectiveGain(VoiceHandle voice) const = 0;  // 0 for an unknown voice

    // Once a frame with real seconds: ends finished sounds and frees their one-shot slots.
    virtual void Update(float dt) = 0;
};

// Asset paths are relative to the assets folder; an absolute path is taken as it is.
inline std::filesystem::path ResolveAsset(const std::filesystem::path& assets,
                                          std::string_view path) {
    std::filesystem::path p(path);
    return p.is_absolute() || assets.empty() ? p : assets / p;
}

}  // namespace sc::audio
