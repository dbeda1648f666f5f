#include "platform/audio/Audio.h"

#include "platform/core/GameObject.h"

namespace sc {

namespace {
Audio* g_audio = nullptr;
bool g_pausedWithoutAudio = false;  // keeps the flag's meaning in runs with no sound at all
}  // namespace

Audio::Audio(Engine& engine, std::unique_ptr<audio::AudioBackend> backend)
    : engine_(engine), backend_(std::move(backend)) {
    g_audio = this;
    engine_.AddSystem(this);
    backend_->SetPaused(g_pausedWithoutAudio);
}

Audio::~Audio() {
    engine_.RemoveSystem(this);
    if (g_audio == this) g_audio = nullptr;
}

Audio* Audio::Get() { return g_audio; }

void Audio::SetPaused(bool paused) {
    g_pausedWithoutAudio = paused;
    if (g_audio) g_audio->backend_->SetPaused(paused);
}

bool Audio::Paused() { return g_audio ? g_audio->backend_->IsPaused() : g_pausedWithoutAudio; }

audio::ClipHandle Audio::Clip(const AudioClip& clip) {
    return clip.empty() ? audio::kNoHandle : backend_->LoadClip(clip.path);
}

void Audio::AfterFrame() {
    backend_->Update(engine_.time.unscaledDeltaTime);
}

audio::VoiceHandle AudioSource::Voice() {
    Audio* a = Audio::Get();
    if (!a) return audio::kNoHandle;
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
    Audio* a = Audio::Get();
    if (!a || voice_ == audio::kNoHandle) return;
    auto& b = a->backend();
    b.SetVolume(voice_, volume);
    b.SetPitch(voice_, pitch);
    b.SetMute(voice_, mute);
    b.Set3D(voice_, spatial, transform().position());
}

void AudioSource::Play() {
    Audio* a = Audio::Get();
    audio::VoiceHandle v = Voice();
    if (!a || v == audio::kNoHandle) return;
    Sync();
    a->backend().Play(v, a->Clip(clip), loop);
}

void AudioSource::Stop() {
    if (Audio* a = Audio::Get(); a && voice_ != audio::kNoHandle) a->backend().Stop(voice_);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    Audio* a = Audio::Get();
    audio::VoiceHandle v = Voice();
    if (!a || v == audio::kNoHandle || oneShot.empty()) return;
    Sync();
    a->backend().PlayOneShot(v, a->Clip(oneShot), volumeScale);
}

bool AudioSource::isPlaying() const {
    Audio* a = Audio::Get();
    return a && voice_ != audio::kNoHandle && a->backend().IsPlaying(voice_);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (Audio* a = Audio::Get(); a && voice_ != audio::kNoHandle) a->backend().DestroyVoice(voice_);
    voice_ = audio::kNoHandle;
}

void AudioSource::LateUpdate() { Sync(); }

}  // namespace sc
