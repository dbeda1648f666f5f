#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "customization/DriveDemoCars.h"
#include "customization/VehicleProprties.h"
#include "platform/core/Registry.h"

namespace sc {

inline void RegisterCustomizationComponents(Registry& r) {
    r.Add<VehicleProprties>();
    r.Add<DriveDemoCars>();
}

}  // namespace sc
