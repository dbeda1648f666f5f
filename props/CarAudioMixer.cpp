/*
 * Gathers the audio sources below a car a short delay after Awake, assigns them the mixer group if
 * there is one, and mutes them where a VehicleSelection exists. Later mute and unmute calls walk
 * that same gathered list, so a source added afterwards is not reached.
 */
#include "props/CarAudioMixer.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"

namespace sc {

namespace {

// The garage's car browser, found by its registered name: props sit below the garage.
bool InGarage(const Engine& engine) {
    return engine.FindComponent("VehicleSelection") != nullptr;
}

// Depth first. An inactive child is skipped with its whole subtree, while the starting object's
// own active state is not checked.
void Collect(GameObject& o, std::vector<Ref<AudioSource>>& out) {
    for (auto& c : o.components())
        if (auto* s = dynamic_cast<AudioSource*>(c.get())) out.emplace_back(s);
    for (auto& child : o.children())
        if (child->activeSelf()) Collect(*child, out);
}

}  // namespace

void CarAudioMixer::Awake() {
    instance = this;
    StartCoroutine(FindAudioSources());
    // Filling the group after starting the routine is fine, because the routine reads it only
    // after its wait.
    group.clear();
    if (Audio* a = engine().audio(); a && a->HasGroup(kGroup)) group.push_back(kGroup);
}

void CarAudioMixer::OnDestroy() {
    // A later car may have taken the slot; clearing it unconditionally would drop that car's
    // entry.
    if (instance == this) instance = nullptr;
}

Routine CarAudioMixer::FindAudioSources() {
    co_await WaitForSeconds(kFindDelay);
    audioSource.clear();
    Collect(gameObject(), audioSource);
    if (!group.empty())
        for (auto& s : audioSource)
            if (AudioSource* src = s.get()) src->outputAudioMixerGroup = group[0];
    if (InGarage(engine())) PauseCarAudio();
}

void CarAudioMixer::PauseCarAudio() {
    for (auto& s : audioSource)
        if (AudioSource* src = s.get()) src->mute = true;
}

void CarAudioMixer::ResumeCarAudio() {
    for (auto& s : audioSource)
        if (AudioSource* src = s.get()) src->mute = false;
}

}  // namespace sc
