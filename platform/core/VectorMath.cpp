/*
 * Interpolates direction and length separately, then multiplies them, with separate branches for
 * angles where the sine is too small to divide by.
 */
#include "platform/core/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace sc {

glm::vec3 SlerpVectors(glm::vec3 a, glm::vec3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float la = glm::length(a), lb = glm::length(b);
    constexpr float kTiny = 1e-6f;
    if (la < kTiny || lb < kTiny) return a + (b - a) * t;
    const glm::vec3 da = a / la, db = b / lb;
    const float cosTheta = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float theta = std::acos(cosTheta);
    const float length = la + (lb - la) * t;
    // Blending linearly avoids dividing by a sine close to zero.
    if (theta < 1e-4f) return glm::normalize(da + (db - da) * t) * length;
    glm::vec3 dir;
    if (glm::pi<float>() - theta < 1e-4f) {
        // Opposite directions: every great circle joins them; turn about any perpendicular.
        glm::vec3 axis = glm::cross(da, glm::vec3(0, 1, 0));
        if (glm::length(axis) < 1e-3f) axis = glm::cross(da, glm::vec3(1, 0, 0));
        dir = glm::angleAxis(theta * t, glm::normalize(axis)) * da;
    } else {
        const float s = std::sin(theta);
        // Halfway from (1, 0, 0) to (0, 3, 0) both weights are about 0.707 and the length is 2,
        // giving about (1.414, 1.414, 0).
        dir = (std::sin((1 - t) * theta) / s) * da + (std::sin(t * theta) / s) * db;
    }
    return dir * length;
}

}  // namespace sc
