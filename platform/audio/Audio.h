#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace sc {

// The game's sound: one backend for the run (OpenAL in a window, the silent one headless), the
// listener's global pause, and the mixer's named groups.
class Audio : public EngineSystem {
  public:
    Audio(Engine& engine, std::unique_ptr<audio::AudioBackend> backend);
    ~Audio() override;
    // The listener's global pause: everything sounding holds, and resumes when cleared. The flag
    // lives on the engine, so it keeps its meaning in a run with no sound at all.
    static void SetPaused(Engine& engine, bool paused);
    static bool Paused(const Engine& engine);
    // Holds every sound while something outside the game covers it (a full-screen ad), beside the
    // game's own pause, which it leaves as it is: what sounded before goes on when both are off.
    void SetHeld(bool held);
    bool held() const { return held_; }

    audio::AudioBackend& backend() { return *backend_; }

    // The mixer asset (assets/audio/mixer.json): named groups with their gains. A bad file is
    // reported with its place and leaves every group at full gain.
    bool LoadMixer(const std::filesystem::path& file, std::string* error = nullptr);
    bool HasGroup(const std::string& name) const;
    float GroupVolume(const std::string& name) const;
    void SetGroupVolume(const std::string& name, float gain);
    // The player's settings over the mixer: a group's gain is the mixer's times its trim (1 unless
    // set), and the master volume scales everything heard (0 silences every voice).
    void SetGroupTrim(const std::string& name, float trim);
    void SetMasterVolume(float volume);
    float masterVolume() const { return master_; }
    audio::ClipHandle Clip(const AudioClip& clip);
    void AfterFrame() override;

  private:
    float Trim(const std::string& name) const;
    Engine& engine_;
    std::unique_ptr<audio::AudioBackend> backend_;
    std::map<std::string, float> groups_;
    bool held_ = false;
    std::map<std::string, float> trims_;
    float master_ = 1;
};

// Where the player hears from: usually on the main camera.
class AudioListener : public Component {
  public:
    void LateUpdate() override;
    SC_REFLECT(AudioListener) {}
};

// A sound source on an object: its clip, volume, pitch, loop, mute, 3D position and output group
// (a group of the mixer, found by name).
class AudioSource : public Component {
  public:
    AudioClip clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    bool spatial = false;
    std::string outputAudioMixerGroup;

    void Play();
    void Stop();
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
    bool isPlaying() const;
    audio::VoiceHandle voice() const { return voice_; }
    // Changes made to the fields above take effect at the end of the frame.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

    SC_REFLECT(AudioSource) {
        t.SC_FIELD(clip)
            .SC_FIELD(volume)
            .SC_FIELD(pitch)
            .SC_FIELD(loop)
            .SC_FIELD(mute)
            .SC_FIELD(playOnAwake)
            .SC_FIELD(spatial)
            .SC_FIELD(outputAudioMixerGroup)
            .SC_OP(Play)
            .SC_OP(Stop);
    }

  private:
    audio::VoiceHandle Voice();
    void Sync();
    audio::VoiceHandle voice_ = audio::kNoHandle;
    std::string voiceGroup_;
};

}  // namespace sc
