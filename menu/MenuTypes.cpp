#include "platform/core/Registry.h"

namespace sc {

void RegisterMenuTypes(Registry&) {}

}  // namespace sc
