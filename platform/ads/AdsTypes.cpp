#include "platform/core/Registry.h"

namespace sc {

void RegisterAdsTypes(Registry&) {}

}  // namespace sc
