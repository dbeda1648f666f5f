#pragma once
#include <glm/glm.hpp>

namespace sc {

// Spherical interpolation of two points taken as vectors from the origin: the direction turns at
// a constant angular rate from `a`'s to `b`'s while the length changes linearly. `t` is clamped to
// [0, 1]. A zero vector has no direction, so with one the interpolation is linear.
glm::vec3 SlerpVectors(glm::vec3 a, glm::vec3 b, float t);

}  // namespace sc
