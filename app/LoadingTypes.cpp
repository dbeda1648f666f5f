#include "platform/core/Registry.h"

namespace sc {

void RegisterLoadingTypes(Registry&) {}

}  // namespace sc
