#pragma once
#include <glm/glm.hpp>
#include <string_view>

namespace sc {

// An RGBA colour on the 0-to-1 scale; scene data may give [r,g,b,a], [r,g,b] or "#RRGGBB(AA)".
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    glm::vec4 vec() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};

// "#RRGGBB" or "#RRGGBBAA" (alpha 1 when left out); false, leaving `c` alone, for anything else.
bool ParseHexColor(std::string_view s, Color& c);

}  // namespace sc
