/*
 * Keeps each object's local pose and works out its world pose from the parents on demand. A
 * changed local value goes through Moved, which marks the cached world matrix stale down the
 * subtree and tells the engine; the next WorldMatrix or worldStamp call on a stale transform
 * rebuilds it. World-space setters convert into the parent's frame and then use the local setters,
 * so they take the same path.
 */
#include "platform/core/Transform.h"

#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace sc {

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

// The engine is told even when the matrix was already stale, because the early return in
// MarkWorldStale ends only the walk down.
void Transform::Moved() {
    MarkWorldStale();
    owner_.engine().NotePoseChange(owner_);
}

void Transform::MarkWorldStale() {
    // A stale one has nothing fresh under it (see Refresh), so the walk stops there: a pose set
    // many times a frame marks its subtree once.
    if (worldStale_) return;
    worldStale_ = true;
    for (const auto& child : owner_.children()) child->transform().MarkWorldStale();
}

// The stamp counter is shared by all transforms, so no two refreshes get the same number. The
// first gets 1, which leaves 0 for a matrix not yet worked out.
void Transform::Refresh() const {
    static std::atomic<uint64_t> stamps{0};
    // Fresh only under fresh parents, so a move's walk down may stop at the first stale one.
    if (const Transform* p = parent(); p && p->worldStale_) p->Refresh();
    // The same products in the same order as ever (the local matrix, then each parent's from
    // the nearest up), so a cached pose is bit for bit the pose worked out afresh.
    glm::mat4 m = LocalMatrix();
    for (Transform* p = parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
    world_ = m;
    worldStale_ = false;
    worldStamp_ = stamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

// A point is scaled first, then turned, then moved: with scale 2 and position (5, 0, 0), the point
// (1, 0, 0) lands on (7, 0, 0).
glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

const glm::mat4& Transform::WorldMatrix() const {
    if (worldStale_) Refresh();
    return world_;
}

// The local position is already in the parent's frame, so this reads the parent's matrix and
// leaves its own stale one alone.
glm::vec3 Transform::position() const {
    Transform* p = parent();
    return p ? glm::vec3(p->WorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::SetPosition(glm::vec3 world) {
    Transform* p = parent();
    SetLocalPosition(p ? glm::vec3(glm::inverse(p->WorldMatrix()) * glm::vec4(world, 1.0f))
                       : world);
}

// Multiplies rotations alone, so scale in the chain has no effect, and walks up to the root on
// each call because this result is not cached.
glm::quat Transform::rotation() const {
    glm::quat q = localRotation_;
    for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(glm::quat world) {
    Transform* p = parent();
    SetLocalRotation(p ? glm::normalize(glm::inverse(p->rotation()) * world)
                       : glm::normalize(world));
}

glm::quat Transform::Euler(glm::vec3 d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 Transform::ToEuler(glm::quat q) {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm indexes the column first. In Ry * Rx * Rz this element is -sin(x), and the clamp keeps
    // rounding from giving asin a value outside its range.
    float sx = -m[2][1];
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With pitch near 90 degrees either way, yaw and roll turn about the same axis and cannot
        // be told apart. Yaw takes the whole turn: Euler(90, 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        deg[i] = std::fmod(deg[i], 360.0f);
        if (deg[i] < 0) deg[i] += 360.0f;
        // A tiny negative angle such as -0.0001 wraps to 359.9999; it reads as 0 instead.
        if (deg[i] > 359.9995f) deg[i] = 0;
    }
    return deg;
}

glm::quat Transform::LookRotation(glm::vec3 fwd, glm::vec3 up) {
    if (glm::length(fwd) < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = glm::normalize(fwd);
    glm::vec3 r = glm::cross(up, f);
    // Looking straight along the default up makes the cross product vanish, so z stands in:
    // forward (0, 1, 0) gives r = (-1, 0, 0).
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(glm::vec3 d) {
    SetLocalRotation(Euler(d));
}
glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::SetEulerAngles(glm::vec3 d) {
    SetRotation(Euler(d));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(glm::vec3 d, Space space) {
    glm::quat q = Euler(d);
    if (space == Space::Self) {
        SetLocalRotation(glm::normalize(localRotation_ * q));
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Translate(glm::vec3 delta, Space space) {
    if (space == Space::Self) delta = rotation() * delta;
    SetPosition(position() + delta);
}

void Transform::LookAt(glm::vec3 target, glm::vec3 up) {
    SetRotation(LookRotation(target - position(), up));
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

}  // namespace sc
