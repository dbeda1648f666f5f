#include "platform/core/Registry.h"

namespace sc {

void RegisterServicesTypes(Registry&) {}

}  // namespace sc
