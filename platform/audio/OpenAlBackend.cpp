/*
 * Plays clips through OpenAL, or picks the silent backend when no device opens. LoadClip turns a
 * WAV file into a buffer; Play attaches it to the voice's own source, while PlayOneShot borrows a
 * source from a pool whose finished slots are taken back by Update and by the next one-shot. Impl
 * stores volumes, pitches and positions, so one-shots started later get them too. A sound started
 * during a pause waits in the held set. AL calls act on the current context, so Open makes one
 * current before it creates sources.
 */
#include "platform/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/Wav.h"
#include "platform/core/Log.h"

namespace sc::audio {
namespace {

struct DeviceCloser {
    void operator()(ALCdevice* d) const { alcCloseDevice(d); }
};
// A context must not be current when it is destroyed, so it is detached first.
struct ContextDestroyer {
    void operator()(ALCcontext* c) const {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(c);
    }
};

// With the inverse clamped model and OpenAL's default rolloff of 1, gain is 4 divided by the
// distance: 8 metres gives 0.5. Nearer than 4 metres it stays at 1, and past 250 it stops falling
// at 0.016.
constexpr float kReferenceDistance = 4.0f;  // metres at full gain; a car length or so
constexpr float kMaxDistance = 250.0f;

// A non-spatial source is made relative to the listener and put at the origin, so it stays with
// the listener and loses nothing to distance. By default OpenAL spatialises only mono buffers; a
// stereo clip plays unplaced even when spatial is true.
void Place(ALuint source, bool spatial, glm::vec3 p) {
    alSourcei(source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    if (!spatial) p = glm::vec3(0);
    alSource3f(source, AL_POSITION, p.x, p.y, p.z);
}

ALint State(ALuint source) {
    ALint s = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &s);
    return s;
}

// Returns 0 on failure, which is not a valid source name. The first alGetError throws away an
// older error that would otherwise be taken for a failure of alGenSources.
ALuint NewSource() {
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcef(s, AL_REFERENCE_DISTANCE, kReferenceDistance);
    alSourcef(s, AL_MAX_DISTANCE, kMaxDistance);
    Place(s, false, {});
    return s;
}

}  // namespace

struct OpenAlBackend::Impl {
    struct Clip {
        ALuint buffer = 0;
        float seconds = 0;
    };
    struct Voice {
        ALuint source = 0;
        std::string group;
        float volume = 1, pitch = 1;
        bool mute = false, spatial = false;
        glm::vec3 position{0};
    };
    struct Slot {
        ALuint source = 0;
        bool busy = false;
        VoiceHandle owner = kNoHandle;
        std::string group;  // positional one-shots only; owned ones follow the owner
        float volume = 1;
        uint64_t started = 0;
    };

    std::filesystem::path assets;
    // Declared before the context so the context goes first.
    std::unique_ptr<ALCdevice, DeviceCloser> device;
    std::unique_ptr<ALCcontext, ContextDestroyer> context;
    // A ClipHandle is an index into this vector, so entries are only ever appended.
    std::vector<Clip> clips;
    std::unordered_map<std::string, ClipHandle> clipByPath;
    std::map<VoiceHandle, Voice> voices;
    // Handles count up and are not reused, so one kept after DestroyVoice finds nothing instead of
    // another voice.
    VoiceHandle nextVoice = 0;
    std::vector<Slot> slots;
    uint64_t oneShotCount = 0;
    std::unordered_map<std::string, float> groupGain;
    float master = 1;  // the listener's gain
    bool paused = false;
    std::set<ALuint> held;  // sources to start when the pause lifts

    // Runs before the members are destroyed, while the context still exists for the AL calls.
    // Sources go before buffers because OpenAL refuses to delete a buffer that a source still
    // uses.
    ~Impl() {
        if (!context) return;
        for (auto& [h, v] : voices) alDeleteSources(1, &v.source);
        for (Slot& s : slots) alDeleteSources(1, &s.source);
        for (Clip& c : clips) alDeleteBuffers(1, &c.buffer);
    }

    float GroupGain(const std::string& group) const {
        auto it = groupGain.find(group);
        return it == groupGain.end() ? 1.0f : it->second;
    }
    // Leaves out the master gain. A voice at 0.5 in a group at 0.8 gives 0.4, and a one-shot of
    // volume 0.5 on it ends at 0.2.
    float Gain(const Voice& v) const { return v.mute ? 0.0f : v.volume * GroupGain(v.group); }
    const Clip* FindClip(ClipHandle c) const {
        return c >= 0 && static_cast<size_t>(c) < clips.size() ? &clips[static_cast<size_t>(c)]
                                                               : nullptr;
    }
    Voice* FindVoice(VoiceHandle h) {
        auto it = voices.find(h);
        return it == voices.end() ? nullptr : &it->second;
    }

    // A one-shot slot's gain follows its owner, so volume and group changes reach it mid-sound.
    void ApplySlotGain(const Slot& s) {
        // A positional one-shot has kNoHandle as owner, which no voice uses, so the lookup fails
        // and the slot's own group counts.
        auto it = voices.find(s.owner);
        const float base = it != voices.end() ? Gain(it->second) : GroupGain(s.group);
        alSourcef(s.source, AL_GAIN, s.volume * base);
    }
    void ApplyVoiceGain(VoiceHandle h, const Voice& v) {
        alSourcef(v.source, AL_GAIN, Gain(v));
        for (const Slot& s : slots)
            if (s.busy && s.owner == h) ApplySlotGain(s);
    }

    // Also forgets a pending start; otherwise the end of the pause would call play on a source
    // already given back.
    void Release(Slot& s) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        held.erase(s.source);
        s.busy = false;
        s.owner = kNoHandle;
    }
    // A slot waiting out a pause may read as stopped, because its source was stopped at its last
    // release and has not been played since. The held test keeps it from being taken for finished.
    void Reclaim() {
        for (Slot& s : slots)
            if (s.busy && !held.count(s.source) && State(s.source) == AL_STOPPED) Release(s);
    }

    // Claims a slot and attaches the clip but does not start it: the caller first sets owner or
    // group, position, pitch and gain, so the sound does not begin with the last user's settings.
    // An idle slot is preferred, else the oldest is cut: of starts 17, 18 and 3, number 3 goes.
    // Returns nullptr when the pool is empty.
    Slot* StartOneShot(const Clip& clip, float volume) {
        Reclaim();
        auto free = std::find_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.busy; });
        if (free == slots.end())
            free = std::min_element(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
                return a.started < b.started;
            });
        if (free == slots.end()) return nullptr;
        if (free->busy) Release(*free);
        Slot& s = *free;
        s.busy = true;
        s.volume = std::max(0.0f, volume);
        s.started = ++oneShotCount;
        alSourcei(s.source, AL_BUFFER, static_cast<ALint>(clip.buffer));
        alSourcei(s.source, AL_LOOPING, AL_FALSE);
        return &s;
    }
    void Start(ALuint source) {
        if (paused)
            held.insert(source);
        else
            alSourcePlay(source);
    }
};

// Each early return drops impl, which closes whatever was opened up to that point.
std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(std::filesystem::path assets) {
    auto impl = std::make_unique<Impl>();
    impl->assets = std::move(assets);
    impl->device.reset(alcOpenDevice(nullptr));
    if (!impl->device) return nullptr;
    impl->context.reset(alcCreateContext(impl->device.get(), nullptr));
    if (!impl->context || !alcMakeContextCurrent(impl->context.get())) {
        Log::Warning("sound: the audio device opened but no OpenAL context could be made");
        return nullptr;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    for (size_t i = 0; i < kOneShotSources; ++i) {
        const ALuint s = NewSource();
        if (s == 0) break;  // a smaller pool still works
        impl->slots.push_back({s});
    }
    const ALCchar* name = alcGetString(impl->device.get(), ALC_DEVICE_SPECIFIER);
    Log::Info(std::string("sound: OpenAL on ") + (name ? name : "an unnamed device"));
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenAlBackend::~OpenAlBackend() = default;

// Each path is tried once. Later calls return the remembered handle, so a file that appears after
// a failed load is not picked up.
ClipHandle OpenAlBackend::LoadClip(std::string_view assetPath) {
    const std::string key(assetPath);
    if (auto it = impl_->clipByPath.find(key); it != impl_->clipByPath.end()) return it->second;
    ClipHandle handle = kNoHandle;
    WavResult r = ReadWav(ResolveAsset(impl_->assets, assetPath));
    if (!r.ok()) {
        Log::Error("sound: " + r.error);
    } else {
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        const auto bytes = static_cast<ALsizei>(r.wav.samples.size() * sizeof(int16_t));
        if (alGetError() == AL_NO_ERROR)
            alBufferData(buffer, r.wav.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                         r.wav.samples.data(), bytes, r.wav.sampleRate);
        if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
            Log::Error("sound: " + key + ": OpenAL refused the samples (error " +
                       std::to_string(e) + ")");
            if (buffer) alDeleteBuffers(1, &buffer);
        } else {
            handle = static_cast<ClipHandle>(impl_->clips.size());
            impl_->clips.push_back({buffer, static_cast<float>(r.wav.Seconds())});
        }
    }
    impl_->clipByPath.emplace(key, handle);  // failures too: one log line, not one a frame
    return handle;
}

float OpenAlBackend::ClipLength(ClipHandle clip) const {
    const Impl::Clip* c = impl_->FindClip(clip);
    return c ? c->seconds : 0.0f;
}

// After a failure callers may go on using kNoHandle: the other calls find no voice for it and do
// nothing.
VoiceHandle OpenAlBackend::CreateVoice(std::string_view group) {
    const ALuint source = NewSource();
    if (source == 0) {
        Log::Warning("sound: out of OpenAL sources; a voice will stay silent");
        return kNoHandle;
    }
    const VoiceHandle h = impl_->nextVoice++;
    Impl::Voice& v = impl_->voices[h];
    v.source = source;
    v.group = std::string(group);
    impl_->ApplyVoiceGain(h, v);
    return h;
}

void OpenAlBackend::DestroyVoice(VoiceHandle voice) {
    Impl::Voice* v = impl_->FindVoice(voice);
    if (!v) return;
    // Has to come before the erase: Stop looks the voice up, and it frees the one-shots that would
    // otherwise keep an owner that is gone.
    Stop(voice);
    alDeleteSources(1, &v->source);
    impl_->voices.erase(voice);
}

// Replaces the voice's current clip; its one-shots carry on. An unknown clip, such as kNoHandle
// from a failed load, leaves the voice's source silent.
void OpenAlBackend::Play(VoiceHandle voice, ClipHandle clip, bool loop) {
    Impl::Voice* v = impl_->FindVoice(voice);
    if (!v) return;
    alSourceStop(v->source);  // a buffer can only be swapped on a stopped source
    impl_->held.erase(v->source);
    const Impl::Clip* c = impl_->FindClip(clip);
    alSourcei(v->source, AL_BUFFER, c ? static_cast<ALint>(c->buffer) : 0);
    if (!c) return;
    alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    impl_->Start(v->source);
}

void OpenAlBackend::PlayOneShot(VoiceHandle voice, ClipHandle clip, float volume) {
    Impl::Voice* v = impl_->FindVoice(voice);
    const Impl::Clip* c = impl_->FindClip(clip);
    if (!v || !c) return;
    Impl::Slot* s = impl_->StartOneShot(*c, volume);
    if (!s) return;
    s->owner = voice;
    Place(s->source, v->spatial, v->position);
    alSourcef(s->source, AL_PITCH, v->pitch);
    impl_->ApplySlotGain(*s);
    impl_->Start(s->source);
}

void OpenAlBackend::PlayOneShot(glm::vec3 position, ClipHandle clip, float volume,
                                std::string_view group) {
    const Impl::Clip* c = impl_->FindClip(clip);
    if (!c) return;
    Impl::Slot* s = impl_->StartOneShot(*c, volume);
    if (!s) return;
    s->group = std::string(group);
    Place(s->source, true, position);
    // The slot's source may still carry the pitch of its last owner.
    alSourcef(s->source, AL_PITCH, 1.0f);
    impl_->ApplySlotGain(*s);
    impl_->Start(s->source);
}

void OpenAlBackend::Stop(VoiceHandle voice) {
    Impl::Voice* v = impl_->FindVoice(voice);
    if (!v) return;
    alSourceStop(v->source);
    impl_->held.erase(v->source);
    for (Impl::Slot& s : impl_->slots)
        if (s.busy && s.owner == voice) impl_->Release(s);
}

void OpenAlBackend::SetVolume(VoiceHandle voice, float volume) {
    if (Impl::Voice* v = impl_->FindVoice(voice)) {
        v->volume = std::max(0.0f, volume);
        impl_->ApplyVoiceGain(voice, *v);
    }
}

void OpenAlBackend::SetPitch(VoiceHandle voice, float pitch) {
    Impl::Voice* v = impl_->FindVoice(voice);
    if (!v) return;
    // The clamped value is stored too, since later one-shots copy it.
    v->pitch = std::clamp(pitch, 0.01f, 10.0f);  // OpenAL rejects a pitch of 0 or less
    alSourcef(v->source, AL_PITCH, v->pitch);
    for (const Impl::Slot& s : impl_->slots)
        if (s.busy && s.owner == voice) alSourcef(s.source, AL_PITCH, v->pitch);
}

void OpenAlBackend::SetMute(VoiceHandle voice, bool mute) {
    if (Impl::Voice* v = impl_->FindVoice(voice)) {
        v->mute = mute;
        impl_->ApplyVoiceGain(voice, *v);
    }
}

void OpenAlBackend::Set3D(VoiceHandle voice, bool spatial, glm::vec3 position) {
    Impl::Voice* v = impl_->FindVoice(voice);
    if (!v) return;
    v->spatial = spatial;
    v->position = position;
    Place(v->source, spatial, position);
    for (const Impl::Slot& s : impl_->slots)
        if (s.busy && s.owner == voice) Place(s.source, spatial, position);
}

void OpenAlBackend::SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) {
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

// The gain is stored even if no voice uses the group yet; CreateVoice and later one-shots read it.
// One-shots with an owner are reached through ApplyVoiceGain, so the second loop handles just the
// positional ones.
void OpenAlBackend::SetGroupVolume(std::string_view group, float gain) {
    const std::string name(group);
    impl_->groupGain[name] = std::max(0.0f, gain);
    for (auto& [h, v] : impl_->voices)
        if (v.group == name) impl_->ApplyVoiceGain(h, v);
    for (const Impl::Slot& s : impl_->slots)
        if (s.busy && s.owner == kNoHandle && s.group == name) impl_->ApplySlotGain(s);
}

void OpenAlBackend::SetMasterGain(float gain) {
    impl_->master = std::max(0.0f, gain);
    alListenerf(AL_GAIN, impl_->master);
}

// Only sources playing at this moment are held, so finished or stopped ones do not start again on
// resume. alSourcePlay continues a paused source where it left off and starts a waiting one from
// the beginning.
void OpenAlBackend::SetPaused(bool paused) {
    Impl& m = *impl_;
    if (paused == m.paused) return;
    m.paused = paused;
    // One source at a time: the browser's OpenAL takes the list forms' source names for sources
    // (alSourcePlayv throws, alSourcePausev pauses nothing).
    if (paused) {
        auto hold = [&](ALuint source) {
            if (State(source) != AL_PLAYING) return;
            alSourcePause(source);
            m.held.insert(source);
        };
        for (const auto& [h, v] : m.voices) hold(v.source);
        for (const Impl::Slot& s : m.slots)
            if (s.busy) hold(s.source);
    } else {
        for (ALuint source : m.held) alSourcePlay(source);
        m.held.clear();
    }
}

bool OpenAlBackend::IsPaused() const {
    return impl_->paused;
}

// Counts the voice's one-shots as well as its own clip. During a pause the answer is false, even
// for sounds that will resume.
bool OpenAlBackend::IsPlaying(VoiceHandle voice) const {
    auto it = impl_->voices.find(voice);
    if (impl_->paused || it == impl_->voices.end()) return false;
    if (State(it->second.source) == AL_PLAYING) return true;
    return std::any_of(impl_->slots.begin(), impl_->slots.end(), [voice](const Impl::Slot& s) {
        return s.busy && s.owner == voice && State(s.source) == AL_PLAYING;
    });
}

// Distance is not included. With volume 0.5, group 0.8 and master 0.5 the result is 0.2; a muted
// or unknown voice gives 0.
float OpenAlBackend::EffectiveGain(VoiceHandle voice) const {
    auto it = impl_->voices.find(voice);
    return it == impl_->voices.end() ? 0.0f : impl_->Gain(it->second) * impl_->master;
}

void OpenAlBackend::Update(float) {
    impl_->Reclaim();
}

// Open gets a copy of assets, because the silent backend still needs the path when Open fails.
std::unique_ptr<AudioBackend> AudioBackend::CreateDefault(bool headless,
                                                          std::filesystem::path assets) {
    if (!headless) {
        if (auto device = OpenAlBackend::Open(assets)) return device;
        Log::Info("sound: no audio device, running silent");
    }
    return std::make_unique<NullAudioBackend>(std::move(assets));
}

}  // namespace sc::audio
