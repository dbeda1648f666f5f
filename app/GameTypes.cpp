/*
 * Registers component types under the name strings given here, then calls the loading, services
 * and menu registration functions on the same registry.
 */
#include "app/Placeholder.h"
#include "app/Splash.h"
#include "app/SplashScene.h"
#include "platform/core/Registry.h"
#include "profile/GameCenter.h"

namespace sc {

void RegisterGameTypes(Registry& r) {
    r.Add<SplashScene>("SplashScene");
    r.Add<Splash>("Splash");
    r.Add<DontDestroy>("DontDestroy");
    r.Add<GameCenter>("GameCenter");
    r.Add<Placeholder>("Placeholder");
    RegisterLoadingTypes(r);
    RegisterServicesTypes(r);
    RegisterMenuTypes(r);
}

}  // namespace sc
