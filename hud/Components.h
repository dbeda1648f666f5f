#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "hud/CashCounter.h"
#include "hud/GoalHint.h"
#include "hud/Minimap.h"
#include "hud/WayMarker.h"
#include "platform/core/Registry.h"

namespace sc {

inline void RegisterHudComponents(Registry& r) {
    r.Add<Minimap>();
    r.Add<WayMarker>();
    r.Add<GoalHint>();
    r.Add<CashCounter>();
}

}  // namespace sc
