#include "platform/core/Registry.h"

namespace sc {

void RegisterUiExtraTypes(Registry&) {}

}  // namespace sc
