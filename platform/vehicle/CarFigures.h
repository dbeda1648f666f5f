#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Registry.h"

namespace sc {

// What a car does, measured by its own physics on a flat field of asphalt: the figures the garage
// compares cars by.
struct CarFigures {
    float topSpeedKmh = 0;       // the tuning's maxSpeed, where its drive gives out
    float zeroTo100Seconds = 0;  // full throttle from rest, no boost
    float turningCircleM = 0;    // across the circle at full lock and walking pace
};

// Drives a fresh copy of `prefab` (a car with a CarController) in an engine of its own, so
// nothing of the caller's world is touched. Nothing when the prefab is not a car or does not
// reach 100 km/h within a minute.
std::optional<CarFigures> MeasureCar(const Registry& registry, const std::filesystem::path& assets,
                                     const std::string& prefab, std::string* error = nullptr);

}  // namespace sc
