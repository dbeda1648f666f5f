/*
 * Gives scripts control of a body that the physics world owns and builds lazily. state_ is the
 * link to it: null while the component is not enlisted, and without a Bullet body until a flush.
 * Calls that change motion go through BodyOf, which flushes when needed, while plain reads never
 * force a build. Forces and kinematic targets are left in state_ for the step, whereas impulses
 * and velocities go straight to Bullet.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/bullet/World.h"

namespace sc {

using physics::MovedFromCode;
using physics::ToBt;
using physics::ToGlm;

namespace {

// The body behind a Rigidbody, built now if it joined since the last step.
btRigidBody* BodyOf(Engine& engine, physics::BodyState*& state) {
    if (!state) return nullptr;
    if (!state->body)
        if (Physics* p = engine.physics()) p->Flush();
    // Tested again after the flush, which may not have produced a body; callers must handle null.
    return state && state->body ? state->body.get() : nullptr;
}

}  // namespace

void Rigidbody::OnEnable() {
    if (Physics* p = engine().physics()) p->Enlist(*this);
}

void Rigidbody::OnDisable() {
    if (Physics* p = engine().physics()) p->Delist(*this);
}

glm::vec3 Rigidbody::velocity() const {
    // Until the body is built, this answers with the velocity last stored in the component.
    return state_ && state_->body ? ToGlm(state_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(glm::vec3 v) {
    // Stored even when there is no body, so a velocity set on a disabled component is not lost.
    velocity_ = v;
    if (btRigidBody* b = BodyOf(engine(), state_)) {
        b->setLinearVelocity(ToBt(v));
        // Bullet does not move a sleeping body, so it has to be woken for the new velocity to
        // show.
        b->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    return state_ && state_->body ? ToGlm(state_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 w) {
    angularVelocity_ = w;
    if (btRigidBody* b = BodyOf(engine(), state_)) {
        b->setAngularVelocity(ToBt(w));
        b->activate(true);
    }
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    btRigidBody* b = BodyOf(engine(), state_);
    if (!b || isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            state_->force += force;
            break;
        case ForceMode::Acceleration:
            // Multiplying by mass makes the result independent of it: 2 m/s² on 1200 kg adds 2400
            // N to the sum.
            state_->force += force * mass;
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + ToBt(force));
            break;
    }
    b->activate(true);
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    btRigidBody* b = BodyOf(engine(), state_);
    if (!b || isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            state_->torque += torque;
            break;
        case ForceMode::Acceleration:
            // Torque is inertia times angular acceleration. Bullet keeps the inverse inertia
            // tensor, so it is inverted back to play the part mass plays in AddForce.
            state_->torque += ToGlm(b->getInvInertiaTensorWorld().inverse() * ToBt(torque));
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + ToBt(torque));
            break;
    }
    b->activate(true);
}

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 worldPoint, ForceMode mode) {
    btRigidBody* b = BodyOf(engine(), state_);
    if (!b || isKinematic) return;
    // The origin of a Bullet body is its centre of mass. An upward force of 10 applied 2 m along
    // +x gives a torque of 20 about +z.
    glm::vec3 arm = worldPoint - ToGlm(b->getWorldTransform().getOrigin());
    AddForce(force, mode);
    AddTorque(glm::cross(arm, force), mode);
}

void Rigidbody::AddExplosionForce(float force, glm::vec3 position, float radius,
                                  float upwardsModifier, ForceMode mode) {
    btRigidBody* b = BodyOf(engine(), state_);
    if (!b || isKinematic) return;
    glm::vec3 at = ToGlm(b->getWorldTransform().getOrigin());
    float distance = glm::distance(at, position);
    if (radius > 0 && distance > radius) return;
    // Falls linearly to nothing at the edge: 4 m from the centre of a 10 m radius leaves 0.6 of
    // the force. A radius of 0 or less means no limit and no falloff.
    float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // Lowering the centre tilts the push upwards but leaves the falloff alone. A body 3 m away at
    // the same height, with a modifier of 3, is pushed at 45 degrees.
    glm::vec3 away = at - (position - glm::vec3(0, upwardsModifier, 0));
    float len = glm::length(away);
    // A body right at the centre has no direction to normalize, so it goes straight up.
    away = len > 1e-6f ? away / len : glm::vec3(0, 1, 0);
    AddForce(away * force * falloff, mode);
}

void Rigidbody::MovePosition(glm::vec3 worldPosition) {
    // Only an enlisted kinematic body gets a target for the step; otherwise the transform jumps
    // there at once. Of several targets set before a step, the last one wins.
    if (!isKinematic || !state_) {
        transform().SetPosition(worldPosition);
        return;
    }
    state_->targetPos = worldPosition;
    state_->hasTargetPos = true;
}

void Rigidbody::MoveRotation(glm::quat worldRotation) {
    if (!isKinematic || !state_) {
        transform().SetRotation(worldRotation);
        return;
    }
    state_->targetRot = glm::normalize(worldRotation);
    state_->hasTargetRot = true;
}

bool Rigidbody::MotionBreakPending() const {
    // isKinematic is what the script asks for and state_->kinematic what was last applied, so a
    // difference means the switch is still to come. The other case is a transform moved by code
    // since physics last placed it.
    return state_ && state_->body &&
           (isKinematic != state_->kinematic ||
            MovedFromCode(*state_, transform().position(), transform().rotation()));
}

bool Rigidbody::IsSleeping() const {
    // False when no body has been built, and asking does not build one.
    return state_ && state_->body && !state_->body->isActive();
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = BodyOf(engine(), state_)) b->activate(true);
}

}  // namespace sc
