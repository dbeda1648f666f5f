/*
 * Gathers the headers of this folder's components and registers each type with the registry. Add
 * is called with the type alone, without the name string that RegisterMenuTypes passes. Each type
 * included above has one Add line below, and the two lists are kept in step by hand.
 */
#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "modes/CollectablesTrigger.h"
#include "modes/DestructibleObjectReset.h"
#include "modes/DestructionMissionSettings.h"
#include "modes/DrivingActions.h"
#include "modes/GameplayManager.h"
#include "modes/GlassObjectTrigger.h"
#include "modes/LevelReplay.h"
#include "modes/LevelResults.h"
#include "modes/LevelStars.h"
#include "modes/ParkingFinishPoint.h"
#include "modes/ParkingGameplay.h"
#include "modes/ParkingLevel.h"
#include "modes/ParkingObstacle.h"
#include "modes/PlayTweensOnEnable.h"
#include "modes/SignLabel.h"
#include "modes/SpeedCamAnim.h"
#include "modes/SpeedCamTrigger.h"
#include "modes/SpeedCamera.h"
#include "modes/StuntLevel.h"
#include "modes/StuntLevelFailTrigger.h"
#include "modes/StuntRunGuard.h"
#include "modes/StuntsCheckpoint.h"
#include "modes/StuntsCollectablesTrigger.h"
#include "modes/StuntsFinishPoint.h"
#include "modes/StuntsGameplay.h"
#include "modes/Waypoints.h"
#include "platform/core/Registry.h"

namespace sc {

// Inline, because the function is defined in a header: several source files can include it without
// a duplicate definition at link time.
inline void RegisterModesComponents(Registry& r) {
    r.Add<GameplayManager>();
    r.Add<Waypoints>();
    r.Add<ParkingGameplay>();
    r.Add<ParkingLevel>();
    r.Add<ParkingFinishPoint>();
    r.Add<ParkingObstacle>();
    r.Add<LevelReplay>();
    r.Add<LevelResults>();
    r.Add<LevelStars>();
    r.Add<StuntsGameplay>();
    r.Add<StuntLevel>();
    r.Add<StuntsCheckpoint>();
    r.Add<StuntLevelFailTrigger>();
    r.Add<StuntRunGuard>();
    r.Add<StuntsFinishPoint>();
    r.Add<StuntsCollectablesTrigger>();
    r.Add<SpeedCamera>();
    r.Add<SpeedCamTrigger>();
    r.Add<SpeedCamAnim>();
    r.Add<CollectablesTrigger>();
    r.Add<GlassObjectTrigger>();
    r.Add<DestructionMissionSettings>();
    r.Add<DestructibleObjectReset>();
    r.Add<PlayTweensOnEnable>();
    r.Add<SignLabel>();
    // Registered once for all three driving modes, since it works beside whichever mode controller
    // is on its object.
    r.Add<DrivingActions>();
}

}  // namespace sc
