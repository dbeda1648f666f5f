#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "garage/CameraFOV.h"
#include "garage/CameraViewButtons.h"
#include "garage/CarStats.h"
#include "garage/GarageHud.h"
#include "garage/UltimateGarageCam.h"
#include "garage/VehicleSelection.h"
#include "platform/core/Registry.h"

namespace sc {

inline void RegisterGarageComponents(Registry& r) {
    r.Add<VehicleSelection>();
    r.Add<UltimateGarageCam>();
    r.Add<CameraFOV>();
    r.Add<GarageHud>();
    r.Add<CameraViewButtons>();
    r.Add<CarStats>();
}

}  // namespace sc
