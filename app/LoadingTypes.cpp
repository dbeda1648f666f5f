/*
 * Registers the loading panel and dot row types under fixed name strings.
 */
#include "app/DotsCounter.h"
#include "app/LoadingManager.h"
#include "platform/core/Registry.h"

namespace sc {

void RegisterLoadingTypes(Registry& r) {
    r.Add<LoadingManager>("LoadingManager");
    r.Add<DotsCounter>("DotsCounter");
}

}  // namespace sc
