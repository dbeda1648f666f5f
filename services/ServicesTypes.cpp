/*
 * Adds four component types to the registry, each under a string equal to its class name, so they
 * can be found by name.
 */
#include "platform/core/Registry.h"
#include "services/AdsManager.h"
#include "services/DemoScript.h"
#include "services/GameplayAdTimer.h"
#include "services/TouchAdTimer.h"

namespace sc {

void RegisterServicesTypes(Registry& r) {
    r.Add<AdsManager>("AdsManager");
    r.Add<DemoScript>("DemoScript");
    r.Add<GameplayAdTimer>("GameplayAdTimer");
    r.Add<TouchAdTimer>("TouchAdTimer");
}

}  // namespace sc
