#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "platform/core/Registry.h"
#include "props/CarAudioMixer.h"
#include "props/Fps.h"
#include "props/VQ_Exhaust.h"

namespace sc {

inline void RegisterPropsComponents(Registry& r) {
    r.Add<CarAudioMixer>();
    r.Add<VQ_Exhaust>();
    r.Add<Fps>();
}

}  // namespace sc
