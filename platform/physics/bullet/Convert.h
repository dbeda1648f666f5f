/*
 * Converts vectors, quaternions and poses between glm and Bullet by copying components; the pose
 * overload takes the position first, while btTransform takes the rotation first.
 */
#pragma once
// glm <-> Bullet, for the physics and vehicle backends.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sc::physics {

inline btVector3 ToBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
// glm's quaternion constructor takes w first, Bullet's takes it last.
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform ToBt(glm::vec3 pos, glm::quat rot) {
    return btTransform(ToBt(rot), ToBt(pos));
}

}  // namespace sc::physics
