#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "modes/GameplayManager.h"
#include "modes/Waypoints.h"
#include "platform/core/Registry.h"

namespace sc {

inline void RegisterModesComponents(Registry& r) {
    r.Add<GameplayManager>();
    r.Add<Waypoints>();
}

}  // namespace sc
