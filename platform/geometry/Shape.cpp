/*
 * Turns a shape into its scene-data name and back through one table, so reading and writing agree
 * on the spelling.
 */
#include "platform/geometry/Shape.h"

namespace sc {

namespace {
// Indexed by the enum's value, so the order must match Shape; Read's loop bound of 6 must match
// its length.
const char* kShapeNames[] = {"box", "cylinder", "plane", "ramp", "wedge", "sphere"};
}

std::string Codec<geometry::Shape, void>::Read(const nlohmann::json& j, geometry::Shape& v,
                                               LoadContext&) {
    if (j.is_string())
        for (int i = 0; i < 6; ++i)
            if (j.get<std::string>() == kShapeNames[i]) {
                v = static_cast<geometry::Shape>(i);
                return {};
            }
    return Expected("a shape: box, cylinder, plane, ramp, wedge or sphere", j);
}

nlohmann::json Codec<geometry::Shape, void>::Write(geometry::Shape v) {
    return kShapeNames[static_cast<int>(v)];
}

}  // namespace sc
