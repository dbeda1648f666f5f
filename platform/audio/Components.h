#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "platform/audio/Audio.h"
#include "platform/core/Registry.h"

namespace sc {

inline void RegisterAudioComponents(Registry& r) {
    r.Add<AudioSource>();
    r.Add<AudioListener>();
}

}  // namespace sc
