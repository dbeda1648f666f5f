/*
 * Keeps the books of playback without a sound device. Clips are reduced to their lengths, and
 * voices and one-shots to clocks that Update moves on, so sounds end after the time their length
 * and pitch give them. While paused the clocks stand still and nothing counts as playing, but the
 * sounds stay recorded and go on afterwards. Volumes, mutes and gains are only stored, and are
 * multiplied together when EffectiveGain is asked.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Wav.h"
#include "platform/core/Log.h"

namespace sc::audio {

NullAudioBackend::NullAudioBackend(std::filesystem::path assets) : assets_(std::move(assets)) {}

ClipHandle NullAudioBackend::LoadClip(std::string_view assetPath) {
    const std::string key(assetPath);
    if (auto it = clipByPath_.find(key); it != clipByPath_.end()) return it->second;
    // The file is read even though nothing plays, so a bad asset fails headless too.
    WavResult r = ReadWav(ResolveAsset(assets_, assetPath));
    ClipHandle handle = kNoHandle;
    if (r.ok()) {
        // A handle is the clip's index in clips_, so entries must not be removed or reordered
        // while handles are in use.
        handle = static_cast<ClipHandle>(clips_.size());
        clips_.push_back({static_cast<float>(r.wav.Seconds())});
    } else {
        Log::Error("sound: " + r.error);
    }
    clipByPath_.emplace(key, handle);  // failures too: one log line, not one a frame
    return handle;
}

float NullAudioBackend::ClipLength(ClipHandle clip) const {
    return clip >= 0 && static_cast<size_t>(clip) < clips_.size()
               ? clips_[static_cast<size_t>(clip)].seconds
               : 0.0f;
}

VoiceHandle NullAudioBackend::CreateVoice(std::string_view group) {
    // Numbers count upwards and are not handed out again, so an old handle does not reach a newer
    // voice.
    const VoiceHandle h = nextVoice_++;
    voices_[h].group = std::string(group);
    return h;
}

void NullAudioBackend::DestroyVoice(VoiceHandle voice) {
    // Stop has to come before the erase: it looks the voice up before dropping its one-shots, and
    // would return early if the voice were already gone.
    Stop(voice);
    voices_.erase(voice);
}

void NullAudioBackend::Play(VoiceHandle voice, ClipHandle clip, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    // An unknown or zero-length clip becomes kNoHandle, which also ends whatever the voice was
    // playing. Update relies on this: a looping clip of length 0 would make its fmod give NaN.
    v.clip = ClipLength(clip) > 0 ? clip : kNoHandle;
    v.loop = loop;
    v.played = 0;
}

void NullAudioBackend::StartOneShot(VoiceHandle owner, ClipHandle clip) {
    const float length = ClipLength(clip);
    if (length <= 0) return;
    // With all slots taken, the oldest one-shot makes room, whichever voice owns it.
    if (oneShots_.size() >= kOneShotSlots) oneShots_.pop_front();
    oneShots_.push_back({owner, length});
}

void NullAudioBackend::PlayOneShot(VoiceHandle voice, ClipHandle clip, float) {
    if (voices_.count(voice)) StartOneShot(voice, clip);
}

void NullAudioBackend::PlayOneShot(glm::vec3, ClipHandle clip, float, std::string_view) {
    // Positioned one-shots have no owner, so stopping or destroying a voice leaves them to run out
    // by themselves.
    StartOneShot(kNoHandle, clip);
}

void NullAudioBackend::Stop(VoiceHandle voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.clip = kNoHandle;
    std::erase_if(oneShots_, [voice](const OneShot& s) { return s.owner == voice; });
}

void NullAudioBackend::SetVolume(VoiceHandle voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end())
        it->second.volume = std::max(0.0f, volume);
}

void NullAudioBackend::SetPitch(VoiceHandle voice, float pitch) {
    // The lower bound keeps the pitch above zero, so that Update's clocks always move forward and
    // a sound that does not loop comes to an end.
    if (auto it = voices_.find(voice); it != voices_.end())
        it->second.pitch = std::clamp(pitch, 0.01f, 10.0f);
}

void NullAudioBackend::SetMute(VoiceHandle voice, bool mute) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.mute = mute;
}

void NullAudioBackend::Set3D(VoiceHandle voice, bool spatial, glm::vec3 position) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.spatial = spatial;
        it->second.position = position;
    }
}

void NullAudioBackend::SetListener(glm::vec3, glm::vec3, glm::vec3) {}

void NullAudioBackend::SetGroupVolume(std::string_view group, float gain) {
    // Stored by name, whether or not a voice uses the group yet. Voices look the gain up when
    // asked, so a change reaches existing ones too.
    groupGain_[std::string(group)] = std::max(0.0f, gain);
}

void NullAudioBackend::SetPaused(bool paused) {
    paused_ = paused;
}

bool NullAudioBackend::IsPlaying(VoiceHandle voice) const {
    auto it = voices_.find(voice);
    if (paused_ || it == voices_.end()) return false;
    return it->second.clip != kNoHandle ||
           std::any_of(oneShots_.begin(), oneShots_.end(),
                       [voice](const OneShot& s) { return s.owner == voice; });
}

float NullAudioBackend::GroupGain(const std::string& group) const {
    auto it = groupGain_.find(group);
    return it == groupGain_.end() ? 1.0f : it->second;
}

float NullAudioBackend::EffectiveGain(VoiceHandle voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return 0.0f;
    const Voice& v = it->second;
    // For example, volume 0.5 in a group at 0.5 under a master of 1 gives 0.25; a group with no
    // gain set counts as 1.
    return v.mute ? 0.0f : v.volume * GroupGain(v.group) * master_;
}

ClipHandle NullAudioBackend::CurrentClip(VoiceHandle voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? kNoHandle : it->second.clip;
}

void NullAudioBackend::Update(float dt) {
    if (paused_ || dt <= 0) return;
    for (auto& [handle, v] : voices_) {
        if (v.clip == kNoHandle) continue;
        // Time passes at the voice's pitch: at pitch 2, a frame of 0.5 s adds 1 s, so a 2 s clip
        // ends after 1 s.
        v.played += static_cast<double>(dt) * v.pitch;
        const double length = ClipLength(v.clip);
        // A loop keeps what ran past the end, so 2.3 s into a 2 s clip becomes 0.3 s and no time
        // is lost between rounds.
        if (v.loop)
            v.played = std::fmod(v.played, length);
        else if (v.played >= length)
            v.clip = kNoHandle;
    }
    for (OneShot& s : oneShots_) {
        auto owner = voices_.find(s.owner);
        // A one-shot follows its owner's current pitch, so a change made midway alters the time
        // left; one without an owner runs at 1.
        s.remaining -=
            static_cast<double>(dt) * (owner == voices_.end() ? 1.0f : owner->second.pitch);
    }
    std::erase_if(oneShots_, [](const OneShot& s) { return s.remaining <= 0; });
}

}  // namespace sc::audio
