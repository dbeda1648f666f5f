#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "menu/AutoScroll.h"
#include "menu/CarsAnimation.h"
#include "menu/CarsAnimationHandler.h"
#include "menu/CheckModeUnlocked.h"
#include "menu/DriveAnimBtn.h"
#include "menu/LevelUnlockList.h"
#include "menu/MainMenuManager.h"
#include "menu/ParkingLevelManager.h"
#include "menu/ShineRotation.h"
#include "menu/StuntsLevelManager.h"
#include "platform/core/Registry.h"

namespace sc {

inline void RegisterMenuComponents(Registry& r) {
    r.Add<MainMenuManager>();
    r.Add<CheckModeUnlocked>();
    r.Add<StuntsLevelManager>();
    r.Add<ParkingLevelManager>();
    r.Add<AutoScroll>();
    r.Add<CarsAnimationHandler>();
    r.Add<CarsAnimation>();
    r.Add<DriveAnimBtn>();
    r.Add<ShineRotation>();
}

}  // namespace sc
