/*
 * Connects the engine and its scene components to one sound backend. Audio registers itself as a
 * system and as the engine's audio service, through which sources and the listener find it;
 * without it they play nothing. A source gets its voice on the first Play or PlayOneShot, sends
 * its fields to it before each start and again in LateUpdate, and AfterFrame then moves the
 * backend on. Group gains reach the backend as mixer gain times trim, and the pause as the
 * engine's flag or the hold.
 */
#include "platform/audio/Audio.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace sc {

namespace fs = std::filesystem;

Audio::Audio(Engine& engine, std::unique_ptr<audio::AudioBackend> backend)
    : engine_(engine), backend_(std::move(backend)) {
    engine_.services().audio = this;
    engine_.AddSystem(this);
    // The flag lives on the engine and may have been set before this object existed, so the
    // backend has to start from it.
    backend_->SetPaused(engine_.audioPaused);
    fs::path mixer = engine_.assets() / "audio" / "mixer.json";
    std::string error;
    if (fs::exists(mixer) && !LoadMixer(mixer, &error)) Log::Error(error);
}

bool Audio::LoadMixer(const fs::path& file, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = file.string() + ": " + what;
        return false;
    };
    std::ifstream in(file);
    if (!in) return fail("cannot open the mixer");
    nlohmann::json j;
    try {
        j = ParseJson(std::string(std::istreambuf_iterator<char>(in), {}));
    } catch (const nlohmann::json::exception& e) {
        return fail(std::string("invalid JSON: ") + e.what());
    }
    if (!j.is_object() || !j.contains("groups") || !j["groups"].is_object())
        return fail("at /groups: expected {\"Name\": gain, ...}");
    std::map<std::string, float> groups;
    for (auto& [name, gain] : j["groups"].items()) {
        // The type test comes first because get<double> throws on a string, and this loop is
        // outside the try. The bounds 0 and 4 are themselves accepted.
        if (!gain.is_number() || gain.get<double>() < 0 || gain.get<double>() > 4)
            return fail("at /groups/" + name + ": expected a gain from 0 to 4, found " +
                        gain.dump());
        groups[name] = gain.get<float>();
    }
    // Replaced only after every entry has passed, so a bad gain in the third group leaves groups_
    // and the backend as they were.
    groups_ = std::move(groups);
    for (auto& [name, gain] : groups_) backend_->SetGroupVolume(name, gain * Trim(name));
    return true;
}

bool Audio::HasGroup(const std::string& name) const {
    return groups_.count(name) > 0;
}

float Audio::GroupVolume(const std::string& name) const {
    auto it = groups_.find(name);
    return it == groups_.end() ? 1.0f : it->second;
}

void Audio::SetGroupVolume(const std::string& name, float gain) {
    groups_[name] = gain;
    backend_->SetGroupVolume(name, gain * Trim(name));
}

float Audio::Trim(const std::string& name) const {
    auto it = trims_.find(name);
    return it == trims_.end() ? 1.0f : it->second;
}

// The trim is kept apart from the mixer's gain, so either can change without losing the other:
// gain 0.8 with trim 0.5 sends 0.4, and a later gain of 1 sends 0.5. A negative trim becomes 0.
void Audio::SetGroupTrim(const std::string& name, float trim) {
    trims_[name] = std::max(0.0f, trim);
    backend_->SetGroupVolume(name, GroupVolume(name) * Trim(name));
}

void Audio::SetMasterVolume(float volume) {
    master_ = std::max(0.0f, volume);
    backend_->SetMasterGain(master_);
}

void AudioListener::LateUpdate() {
    if (Audio* a = engine().audio()) {
        Transform& t = transform();
        a->backend().SetListener(t.position(), t.forward(), t.up());
    }
}

Audio::~Audio() {
    engine_.RemoveSystem(this);
    // Another Audio may hold the service slot by now, so it is cleared only while it still points
    // here.
    if (engine_.audio() == this) engine_.services().audio = nullptr;
}

void Audio::SetPaused(Engine& engine, bool paused) {
    engine.audioPaused = paused;
    // A hold outlasts the game's own unpause: with held_ true, clearing the flag still sends true,
    // and sound resumes once SetHeld(false) finds both off.
    if (Audio* a = engine.audio()) a->backend_->SetPaused(paused || a->held_);
}

void Audio::SetHeld(bool held) {
    if (held == held_) return;
    held_ = held;
    backend_->SetPaused(engine_.audioPaused || held_);
}

bool Audio::Paused(const Engine& engine) {
    Audio* a = engine.audio();
    return a ? a->backend_->IsPaused() : engine.audioPaused;
}

audio::ClipHandle Audio::Clip(const AudioClip& clip) {
    return clip.empty() ? audio::kNoHandle : backend_->LoadClip(clip.path);
}

void Audio::AfterFrame() {
    backend_->Update(engine_.time.unscaledDeltaTime);
}

audio::VoiceHandle AudioSource::Voice() {
    Audio* a = engine().audio();
    if (!a) return audio::kNoHandle;
    // A voice's group is fixed when it is created, so a changed outputAudioMixerGroup needs a new
    // voice. The old one is destroyed along with whatever it was sounding.
    if (voice_ != audio::kNoHandle && voiceGroup_ != outputAudioMixerGroup) {
        a->backend().DestroyVoice(voice_);
        voice_ = audio::kNoHandle;
    }
    if (voice_ == audio::kNoHandle) {
        voice_ = a->backend().CreateVoice(outputAudioMixerGroup);
        voiceGroup_ = outputAudioMixerGroup;
    }
    return voice_;
}

void AudioSource::Sync() {
    Audio* a = engine().audio();
    // Makes no voice of its own, so a source that has not played yet has nothing to update each
    // frame.
    if (!a || voice_ == audio::kNoHandle) return;
    auto& b = a->backend();
    b.SetVolume(voice_, volume);
    b.SetPitch(voice_, pitch);
    b.SetMute(voice_, mute);
    b.Set3D(voice_, spatial, transform().position());
}

void AudioSource::Play() {
    Audio* a = engine().audio();
    audio::VoiceHandle v = Voice();
    if (!a || v == audio::kNoHandle) return;
    // Sent before the start, so the sound begins with the current volume, pitch and place instead
    // of those from the end of the last frame.
    Sync();
    // An empty clip still goes to the backend, as kNoHandle, while PlayOneShot returns early on
    // one.
    a->backend().Play(v, a->Clip(clip), loop);
}

void AudioSource::Stop() {
    if (Audio* a = engine().audio(); a && voice_ != audio::kNoHandle) a->backend().Stop(voice_);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    Audio* a = engine().audio();
    audio::VoiceHandle v = Voice();
    if (!a || v == audio::kNoHandle || oneShot.empty()) return;
    Sync();
    a->backend().PlayOneShot(v, a->Clip(oneShot), volumeScale);
}

bool AudioSource::isPlaying() const {
    Audio* a = engine().audio();
    return a && voice_ != audio::kNoHandle && a->backend().IsPlaying(voice_);
}

void AudioSource::OnEnable() {
    // Runs at each enable: OnDisable stops the sound but keeps the voice, and the next enable
    // starts the clip again from its beginning.
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (Audio* a = engine().audio(); a && voice_ != audio::kNoHandle)
        a->backend().DestroyVoice(voice_);
    voice_ = audio::kNoHandle;
}

void AudioSource::LateUpdate() {
    Sync();
}

}  // namespace sc
