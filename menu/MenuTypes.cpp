/*
 * Adds the menu's component types to the registry it is given, each under a name passed as a
 * string. The names are spelled out here, so renaming a C++ class does not by itself change the
 * name it is registered under.
 */
#include "menu/AutoScroll.h"
#include "menu/CarsAnimation.h"
#include "menu/CarsAnimationHandler.h"
#include "menu/CheckModeUnlocked.h"
#include "menu/DriveAnimBtn.h"
#include "menu/MainMenuManager.h"
#include "menu/ParkingLevelManager.h"
#include "menu/ShineRotation.h"
#include "menu/StuntsLevelManager.h"
#include "platform/core/Registry.h"

namespace sc {

void RegisterMenuTypes(Registry& r) {
    r.Add<MainMenuManager>("MainMenuManager");
    r.Add<CheckModeUnlocked>("CheckModeUnlocked");
    r.Add<StuntsLevelManager>("StuntsLevelManager");
    r.Add<ParkingLevelManager>("ParkingLevelManager");
    r.Add<AutoScroll>("AutoScroll");
    r.Add<CarsAnimationHandler>("CarsAnimationHandler");
    r.Add<CarsAnimation>("CarsAnimation");
    r.Add<DriveAnimBtn>("DriveAnimBtn");
    r.Add<ShineRotation>("ShineRotation");
}

}  // namespace sc
