#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "modes/GameplayManager.h"
#include "modes/LevelReplay.h"
#include "modes/ParkingFinishPoint.h"
#include "modes/ParkingGameplay.h"
#include "modes/ParkingLevel.h"
#include "modes/StuntLevel.h"
#include "modes/StuntLevelFailTrigger.h"
#include "modes/StuntsCheckpoint.h"
#include "modes/StuntsCollectablesTrigger.h"
#include "modes/StuntsFinishPoint.h"
#include "modes/StuntsGameplay.h"
#include "modes/Waypoints.h"
#include "platform/core/Registry.h"

namespace sc {

inline void RegisterModesComponents(Registry& r) {
    r.Add<GameplayManager>();
    r.Add<Waypoints>();
    r.Add<ParkingGameplay>();
    r.Add<ParkingLevel>();
    r.Add<ParkingFinishPoint>();
    r.Add<LevelReplay>();
    r.Add<StuntsGameplay>();
    r.Add<StuntLevel>();
    r.Add<StuntsCheckpoint>();
    r.Add<StuntLevelFailTrigger>();
    r.Add<StuntsFinishPoint>();
    r.Add<StuntsCollectablesTrigger>();
}

}  // namespace sc
