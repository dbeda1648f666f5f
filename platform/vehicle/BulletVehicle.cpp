#include "platform/vehicle/BulletVehicle.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/physics/bullet/Backend.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/RayBox.h"

namespace sc::vehicle {

using physics::ToBt;
using physics::ToGlm;

namespace {

// Wheel rays ignore the car itself, anything that does not push back (triggers) and light props.
constexpr float kPropMass = 50;  // kg
class Raycaster : public btVehicleRaycaster {
  public:
    Raycaster(btDynamicsWorld& world, const btCollisionObject& self) : world_(world), self_(self) {}

    // Candidates come from the broadphase; boxes are hit exactly, since Bullet's ray against a
    // big box (a ground slab) is off by decimetres and can miss from just above it, which a
    // suspension feels as a bumpy road or a hole.
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        btVector3 dir = (to - from).normalized();
        std::vector<const btCollisionObject*> crossed =
            physics::Crossing(world_, from, to, dir, dir.dot(to - from));

        const btCollisionObject* best = nullptr;
        btScalar bestFraction = 1;
        btVector3 bestNormal(0, 1, 0);
        btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
        for (const btCollisionObject* o : crossed) {
            const btRigidBody* rb = btRigidBody::upcast(o);
            if (o == &self_ || !o->hasContactResponse() || !rb) continue;
            // A light prop (a cone on its side) is the body's to push, not a step for a wheel.
            if (!rb->isStaticOrKinematicObject() && rb->getInvMass() > 1 / kPropMass) continue;
            btScalar f;
            btVector3 n;
            if (auto* box = dynamic_cast<const btBoxShape*>(o->getCollisionShape())) {
                if (!physics::RayBox(o->getWorldTransform(), box->getHalfExtentsWithMargin(), from,
                                     to, f, n))
                    continue;
            } else {
                btCollisionWorld::ClosestRayResultCallback one(from, to);
                btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o),
                                                o->getCollisionShape(), o->getWorldTransform(),
                                                one);
                if (!one.hasHit()) continue;
                f = one.m_closestHitFraction;
                n = one.m_hitNormalWorld.normalized();
            }
            if (f < bestFraction) {
                best = o;
                bestFraction = f;
                bestNormal = n;
            }
        }
        hits.push_back(best);
        if (!best) return nullptr;
        result.m_distFraction = bestFraction;
        result.m_hitPointInWorld = from.lerp(to, bestFraction);
        result.m_hitNormalInWorld = bestNormal;
        return const_cast<btRigidBody*>(btRigidBody::upcast(best));
    }

    // What each ray met, in the order cast: the vehicle casts one per wheel, in wheel order, and
    // keeps no record of what it stands on itself.
    std::vector<const btCollisionObject*> hits;

  private:
    btDynamicsWorld& world_;
    const btCollisionObject& self_;
};

}  // namespace

struct BulletCar::Impl : btRaycastVehicle {
    Impl(const btRaycastVehicle::btVehicleTuning& tuning, btRigidBody* chassis, btDynamicsWorld& w)
        : btRaycastVehicle(tuning, chassis, &raycaster), raycaster(w, *chassis), world(&w) {}

    Raycaster raycaster;
    btDynamicsWorld* world;
    Physics* physics = nullptr;
    Engine* engine = nullptr;      // its physics is absent once the world has gone
    const Command* cmd = nullptr;  // the owner's, read on every substep
    bool holdingNow = false;
    btVector3 anchor{0, 0, 0};
    std::array<float, 4> espBrakes{};
    std::array<float, 4> spin{};                // m/s the tread runs ahead of the road
    std::array<physics::Surface, 4> surface{};  // under each wheel, as of the last substep

    float forwardSpeed() const {
        const btRigidBody* b = getRigidBody();
        return b->getLinearVelocity().dot(b->getWorldTransform().getBasis().getColumn(2));
    }

    // Grip of a wheel's tyre against its load, as the raycast friction limits it.
    float GripForce(int i) const {
        const btWheelInfo& w = m_wheelInfo[i];
        return w.m_raycastInfo.m_isInContact ? w.m_wheelsSuspensionForce * w.m_frictionSlip : 0.0f;
    }

    void updateAction(btCollisionWorld*, btScalar h) override {
        btRigidBody* body = getRigidBody();
        // A parked car sleeps; touching it would wake it with whatever the springs pushed in.
        if (!body->isActive()) return;
        const float v = forwardSpeed();
        const float speedNow = body->getLinearVelocity().length();
        const int n = getNumWheels();
        espBrakes.fill(0);
        if (cmd->esp && n == 4 && std::abs(v) > 5) Stabilise(v);
        for (int i = 0; i < n; ++i) {
            btWheelInfo& w = m_wheelInfo[i];
            if (w.m_bIsFrontWheel) setSteeringValue(cmd->steer, i);
            w.m_frictionSlip = cmd->grip[i] * surface[static_cast<size_t>(i & 3)].grip;
            float drive = cmd->drive[i];
            if ((drive > 0 && speedNow >= cmd->maxForwardSpeed) ||
                (drive < 0 && speedNow >= cmd->maxReverseSpeed))
                drive = 0;
            if (cmd->tcs) {
                // Under the grip while the tyre holds; well under it to catch a tyre that spins.
                float cap = (spin[static_cast<size_t>(i)] > 0 ? 0.6f : 0.95f) * GripForce(i);
                drive = std::clamp(drive, -cap, cap);
            }
            drive = Traction(i, drive, h);
            float brake = cmd->brake[i];
            if (cmd->abs && !cmd->lockable[i]) brake = std::min(brake, 0.9f * GripForce(i));
            // Raycast wheels take the brake as the most impulse a substep may spend stopping.
            w.m_engineForce = drive;
            w.m_brake = brake * h;
        }
        raycaster.hits.clear();
        updateVehicle(h);
        ApplyStabilityBrakes(h);

        btVector3 up = body->getWorldTransform().getBasis().getColumn(1);
        btVector3 vel = body->getLinearVelocity();
        float speed = vel.length();
        const float mass = body->getMass();
        int grounded = 0;
        btVector3 normal(0, 0, 0);
        float rolling = 0;  // N, each wheel's load times what its surface costs to roll on
        for (int i = 0; i < n; ++i) {
            const btWheelInfo::RaycastInfo& ray = m_wheelInfo[i].m_raycastInfo;
            physics::Surface& under = surface[static_cast<size_t>(i & 3)];
            const size_t k = static_cast<size_t>(i);
            under = ray.m_isInContact && k < raycaster.hits.size()
                        ? physics::SurfaceOf(raycaster.hits[k])
                        : physics::Surface{};
            if (!ray.m_isInContact) continue;
            ++grounded;
            normal += ray.m_contactNormalWS;
            rolling += under.rollingResistance * m_wheelInfo[i].m_wheelsSuspensionForce;
        }

        // Impulses, not forces: Bullet clears forces before the next substep would use them.
        if (grounded > 0 && cmd->downForce > 0)
            body->applyCentralImpulse(-up * cmd->downForce * speed * h);
        if (speed > 1e-3f) {
            float resist = cmd->airDrag * speed * speed;
            resist += rolling * std::min(speed / 0.5f, 1.0f);
            body->applyCentralImpulse(-vel / speed * std::min(resist * h, mass * speed));
        }
        AntiRoll(0, 1, cmd->antiRollFront, h);
        AntiRoll(2, 3, cmd->antiRollRear, h);

        if (cmd->hold && grounded == n && speed < 0.6f)
            Hold(normal.normalized(), h);
        else
            holdingNow = false;
    }

    // The stability program's brake acts at the wheel's contact against the car's travel. It is
    // applied here rather than as the raycast wheel's own brake, which a sliding tyre (the case
    // that needs it) would mostly swallow in its friction budget.
    void ApplyStabilityBrakes(float h) {
        btRigidBody* body = getRigidBody();
        const btVector3 forward = body->getWorldTransform().getBasis().getColumn(2);
        const float v = forwardSpeed();
        for (int i = 0; i < 4 && i < getNumWheels(); ++i) {
            float f = espBrakes[static_cast<size_t>(i)];
            const btWheelInfo& w = m_wheelInfo[i];
            if (f <= 0 || !w.m_raycastInfo.m_isInContact) continue;
            btVector3 at = w.m_raycastInfo.m_contactPointWS - body->getCenterOfMassPosition();
            // No more than would stop the car's travel this substep.
            f = std::min(f, body->getMass() * std::abs(v) / h);
            body->applyImpulse(forward * (v > 0 ? -f * h : f * h), at);
        }
    }

    // Wheel spin. A raycast wheel has no spin of its own and passes on any drive force, so it is
    // modelled here: a driven tyre asked for more than its grip spins up, its tread running ahead
    // of the road, and while it spins it pulls with only its sliding share of the grip, until the
    // drive falls back under that share and the tyre bites again.
    static constexpr float kSpinMass = 25;  // kg: wheel and driveline inertia at the tread
    static constexpr float kMostSpin = 30;  // m/s
    float Traction(int i, float drive, float h) {
        float& s = spin[static_cast<size_t>(i)];
        const float limit = GripForce(i);
        const float asked = std::abs(drive);
        if (limit <= 0) {
            s = 0;  // in the air: nothing to spin against that matters
            return drive;
        }
        if (s <= 0 && asked <= limit) return drive;
        const float pull = kSlidingShare * limit;
        // The engine's redline is as fast as the tread can run.
        const float most =
            std::clamp(cmd->maxForwardSpeed - std::abs(forwardSpeed()), 0.0f, kMostSpin);
        s = std::min(s + (asked - pull) / kSpinMass * h, most);
        if (s <= 0) {
            s = 0;
            return drive;
        }
        return drive == 0 ? 0.0f : std::copysign(pull, drive);
    }

    void AntiRoll(int left, int right, float stiffness, float h) {
        if (stiffness <= 0 || right >= getNumWheels()) return;
        btWheelInfo& l = m_wheelInfo[left];
        btWheelInfo& r = m_wheelInfo[right];
        if (!l.m_raycastInfo.m_isInContact || !r.m_raycastInfo.m_isInContact) return;
        float travel = std::max(l.m_maxSuspensionTravelCm * 0.01f, 1e-3f);
        float diff =
            (r.m_raycastInfo.m_suspensionLength - l.m_raycastInfo.m_suspensionLength) / travel;
        btRigidBody* body = getRigidBody();
        btVector3 up = body->getWorldTransform().getBasis().getColumn(1);
        btVector3 centre = body->getCenterOfMassPosition();
        // The more compressed side is pushed up, the other pulled down: the body stays level.
        btVector3 j = up * (stiffness * std::clamp(diff, -1.0f, 1.0f) * h);
        body->applyImpulse(j, l.m_raycastInfo.m_contactPointWS - centre);
        body->applyImpulse(-j, r.m_raycastInfo.m_contactPointWS - centre);
    }

    // Brakes one wheel so that its drag turns the car back toward the yaw rate the driver asks
    // for: what the steering geometry gives, but no more than the tyres can hold at this speed.
    // Turning faster than that (the tail stepping out) brakes the outer front wheel; slower (the
    // nose running wide) brakes the inner rear.
    void Stabilise(float v) {
        for (int i = 0; i < 4; ++i)
            if (!m_wheelInfo[i].m_raycastInfo.m_isInContact) return;
        btRigidBody* body = getRigidBody();
        btVector3 up = body->getWorldTransform().getBasis().getColumn(1);
        const float yaw = body->getAngularVelocity().dot(up);
        float grip = 0;
        for (float g : cmd->grip) grip += g / 4;
        const float kinematic = v * std::tan(cmd->steer) / std::max(cmd->wheelBase, 0.5f);
        const float held = grip * 9.81f / std::abs(v);
        const float wanted = std::clamp(kinematic, -held, held);
        const float excess = yaw - wanted;
        if (std::abs(excess) < 0.08f) return;
        // A brake on a left wheel (-x) yaws the car left (negative yaw), on a right wheel right.
        const bool left = excess > 0;
        const bool oversteer = std::abs(yaw) > std::abs(wanted) && yaw * excess > 0;
        const int wheel = oversteer ? (left ? 0 : 1) : (left ? 2 : 3);
        const float share = std::clamp((std::abs(excess) - 0.08f) / 0.4f, 0.0f, 1.0f);
        espBrakes[static_cast<size_t>(wheel)] = share * GripForce(wheel);
    }

    // Springs and per-wheel friction leave a car at rest creeping; pin it to where it stopped.
    void Hold(const btVector3& n, float h) {
        btRigidBody* body = getRigidBody();
        btVector3 pos = body->getCenterOfMassPosition();
        if (!holdingNow) {
            holdingNow = true;
            anchor = pos;
        }
        btVector3 g = body->getGravity();
        btVector3 gAlong = g - n * g.dot(n);
        btVector3 back = anchor - pos;
        back -= n * back.dot(n);
        btVector3 v = body->getLinearVelocity();
        btVector3 vAcross = n * v.dot(n);
        // Gravity will add gAlong*h before the next move; take it off now.
        body->setLinearVelocity(vAcross + back * 2.0f - gAlong * h);
        btVector3 w = body->getAngularVelocity();
        body->setAngularVelocity(w - n * w.dot(n));
    }
};

BulletCar::BulletCar(Physics& physics, Rigidbody& chassis, const std::vector<WheelSetup>& wheels,
                     const Suspension& s) {
    btRigidBody* body = physics::BulletBody(chassis);
    if (!body) return;
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = s.stiffness;
    tuning.m_suspensionCompression = s.compressionDamping;
    tuning.m_suspensionDamping = s.relaxationDamping;
    tuning.m_frictionSlip = 1.4f;
    tuning.m_maxSuspensionForce = 1e6f;  // the default would let a heavy car sit on its bump stops
    impl_ = std::make_unique<Impl>(tuning, body, physics::DynamicsWorld(physics));
    impl_->physics = &physics;
    impl_->engine = &physics.engine();
    impl_->setCoordinateSystem(0, 1, 2);
    for (const WheelSetup& w : wheels) {
        tuning.m_maxSuspensionTravelCm = w.maxTravel * 100;
        btWheelInfo& info =
            impl_->addWheel(ToBt(w.connection), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                            w.restLength, w.radius, tuning, w.front);
        info.m_rollInfluence = s.rollInfluence;
    }
    command.grip.fill(1.4f);
    impl_->cmd = &command;
    impl_->resetSuspension();
    for (int i = 0; i < impl_->getNumWheels(); ++i) impl_->updateWheelTransform(i, false);
    physics::DynamicsWorld(physics).addAction(impl_.get());
}

BulletCar::~BulletCar() {
    // The world may have gone first (the runner's world outlives scenes, a test's may not).
    if (impl_ && impl_->engine->physics() == impl_->physics)
        physics::DynamicsWorld(*impl_->physics).removeAction(impl_.get());
}

bool BulletCar::valid() const {
    return impl_ != nullptr;
}

bool BulletCar::StillOn(Physics& physics, Rigidbody& chassis) const {
    return impl_ && impl_->physics == &physics &&
           physics::BulletBody(chassis) == impl_->getRigidBody();
}

size_t BulletCar::wheelCount() const {
    return impl_ ? static_cast<size_t>(impl_->getNumWheels()) : 0;
}

WheelState BulletCar::wheel(size_t i) const {
    WheelState s;
    if (!impl_ || i >= wheelCount()) return s;
    const btWheelInfo& w = impl_->getWheelInfo(static_cast<int>(i));
    s.suspensionLength = w.m_raycastInfo.m_suspensionLength;
    s.contact = w.m_raycastInfo.m_isInContact;
    s.suspensionForce = s.contact ? w.m_wheelsSuspensionForce : 0.0f;
    s.sliding = w.m_skidInfo < 0.9f;
    s.spin = i < 4 ? impl_->spin[i] : 0.0f;
    if (i < 4) {
        s.surfaceGrip = impl_->surface[i].grip;
        s.surfaceRollingResistance = impl_->surface[i].rollingResistance;
    }
    // Skidding (the raycast friction gave out) or spinning (the tread outruns the road).
    const float spinShare = s.spin / (s.spin + std::abs(impl_->forwardSpeed()) + 1.0f);
    s.slip = s.contact ? std::clamp(std::max(1.0f - w.m_skidInfo, spinShare), 0.0f, 1.0f) : 0.0f;
    return s;
}

float BulletCar::steering() const {
    return impl_ && impl_->getNumWheels() > 0 ? impl_->getSteeringValue(0) : 0.0f;
}

float BulletCar::ForwardSpeed() const {
    return impl_ ? impl_->forwardSpeed() : 0.0f;
}

std::array<float, 4> BulletCar::espBrake() const {
    return impl_ ? impl_->espBrakes : std::array<float, 4>{};
}

bool BulletCar::holding() const {
    return impl_ && impl_->holdingNow;
}

void BulletCar::Reset() {
    if (!impl_) return;
    impl_->resetSuspension();
    impl_->holdingNow = false;
    impl_->spin.fill(0);
}

}  // namespace sc::vehicle
