/*
 * Adds the garage's customization components and the test track's car chooser to a Registry, so
 * scene data can create them by name. The function is inline, so several source files can include
 * this header without duplicate definitions.
 */
#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "customization/Customization.h"
#include "customization/CustomizationItem.h"
#include "customization/DriveDemoCars.h"
#include "customization/NumberPlateManager.h"
#include "customization/PaintManager.h"
#include "customization/PartMount.h"
#include "customization/RimContainer.h"
#include "customization/RimsManager.h"
#include "customization/SkoopersManager.h"
#include "customization/SpoilersManager.h"
#include "customization/VehicleProprties.h"
#include "customization/VinylManager.h"
#include "customization/WheelsManager.h"
#include "platform/core/Registry.h"

namespace sc {

// A type added here also needs its header in the list above, since the template argument must name
// a declared type.
inline void RegisterCustomizationComponents(Registry& r) {
    r.Add<VehicleProprties>();
    r.Add<DriveDemoCars>();
    r.Add<Customization>();
    r.Add<PaintManager>();
    r.Add<WheelsManager>();
    r.Add<RimsManager>();
    r.Add<RimContainer>();
    r.Add<VinylManager>();
    r.Add<SpoilersManager>();
    r.Add<SkoopersManager>();
    r.Add<NumberPlateManager>();
    r.Add<PartMount>();
    r.Add<CustomizationItem>();
}

}  // namespace sc
