#pragma once
// The procedural shapes both the renderer draws and colliders copy; kept below both so neither
// has to see the other.
#include <cstdint>
#include <string>

#include "platform/core/Codec.h"

namespace sc {

namespace geometry {

// Every one is unit-sized around its origin (a box spans -0.5..0.5).
enum class Shape : uint8_t { Box, Cylinder, Plane, Ramp, Wedge, Sphere };

}  // namespace geometry

// Scene data names the shapes: "box", "cylinder", "plane", "ramp", "wedge", "sphere". Declared
// with the enumeration so no reader falls back to the plain integer codec.
template <>
struct Codec<geometry::Shape, void> {
    static FieldKind Kind() { return FieldKind::Shape; }
    static std::string Read(const nlohmann::json& j, geometry::Shape& v, LoadContext&);
    static nlohmann::json Write(geometry::Shape v);
};

}  // namespace sc
