#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "platform/core/Registry.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarExhaust.h"
#include "platform/vehicle/Dashboard.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleSettings.h"

namespace sc {

inline void RegisterVehicleComponents(Registry& r) {
    r.Add<CarController>();
    r.Add<CarExhaust>();
    r.Add<VehicleSettings>();
    r.Add<FollowCamera>();
    r.Add<Dashboard>();
}

}  // namespace sc
