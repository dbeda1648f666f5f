/*
 * Checks SlerpVectors by measuring direction and length apart, first between perpendicular vectors
 * of unequal length, then for inputs that define no single plane to turn in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/VectorMath.h"

namespace sc {
namespace {

// In degrees, from 0 to 180. Neither vector may be zero, as it could not be normalized.
float AngleBetween(glm::vec3 a, glm::vec3 b) {
    return glm::degrees(std::acos(glm::dot(glm::normalize(a), glm::normalize(b))));
}

TEST(SlerpVectorsTest, TurnsAtAConstantRateWhileTheLengthChangesLinearly) {
    const glm::vec3 a{4, 0, 0}, b{0, 0, 8};
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        SCOPED_TRACE(t);
        glm::vec3 p = SlerpVectors(a, b, t);
        // At t = 0.25 the length is 5 and the angle 22.5 degrees.
        EXPECT_NEAR(glm::length(p), 4 + 4 * t, 1e-4);
        // At t = 0 a dot product rounded to just above 1 would make acos give NaN.
        if (t > 0) {
            EXPECT_NEAR(AngleBetween(a, p), 90 * t, 1e-2);
        }
        EXPECT_NEAR(p.y, 0, 1e-5);  // stays in the plane of the two
    }
    EXPECT_EQ(SlerpVectors(a, b, -1), a);  // clamped
    EXPECT_NEAR(glm::distance(SlerpVectors(a, b, 2), b), 0, 1e-5);
}

TEST(SlerpVectorsTest, DegenerateCasesStayFinite) {
    struct Case {
        glm::vec3 a, b;
        float t;
        glm::vec3 want;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 4}, 0.5f, {0, 0, 2}},  // no direction: linear
        {{0, 0, 2}, {0, 0, 6}, 0.5f, {0, 0, 4}},  // same direction
    };
    for (const Case& c : cases)
        EXPECT_NEAR(glm::distance(SlerpVectors(c.a, c.b, c.t), c.want), 0, 1e-5);
    // Opposite directions: some half-way turn, of the half-way length.
    glm::vec3 p = SlerpVectors({0, 0, 2}, {0, 0, -2}, 0.5f);
    EXPECT_NEAR(glm::length(p), 2, 1e-4);
    EXPECT_NEAR(AngleBetween({0, 0, 2}, p), 90, 1e-2);
}

}  // namespace
}  // namespace sc
