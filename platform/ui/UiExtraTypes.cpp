/*
 * Adds three UI types to the registry, each under a string equal to its class name.
 */
#include "platform/core/Registry.h"
#include "platform/ui/ActiveSwitch.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/Tween.h"

namespace sc {

void RegisterUiExtraTypes(Registry& r) {
    r.Add<ScrollSnap>("ScrollSnap");
    r.Add<Tween>("Tween");
    r.Add<ActiveSwitch>("ActiveSwitch");
}

}  // namespace sc
