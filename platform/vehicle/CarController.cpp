/*
 * Turns pedal, steering, boost and handbrake values into forces for a raycast car, then poses the
 * drawn wheels and sets sounds and exhaust cues from the result. FixedUpdate first makes sure the
 * raycast car still rides the current body, then takes the inputs, works out the engine and fills
 * BulletCar::command, which the physics substeps read. Update follows with wheel poses and sound
 * levels from the state left behind. Until Build succeeds, FixedUpdate stops early and the wheel
 * queries give defaults.
 */
#include "platform/vehicle/CarController.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/BulletVehicle.h"
#include "platform/vehicle/VehicleSettings.h"

namespace sc {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kGravity = 9.81f;

// The chassis-frame matrix of `o`, a descendant of `root`.
glm::mat4 FrameIn(const GameObject& root, const GameObject& o) {
    glm::mat4 m(1);
    // Parents multiply from the left, and the root's own matrix is left out, so passing the root
    // itself as the object gives identity.
    for (const GameObject* g = &o; g && g != &root; g = g->parent())
        m = g->transform().LocalMatrix() * m;
    return m;
}

}  // namespace

CarController::CarController() = default;
CarController::~CarController() = default;

// A parabola on each side of the peak: full torque there, half at idle and at the redline. With
// 1000, 4000 and 7000 rpm for idle, peak and redline, 5500 rpm gives x = 0.5 and 0.875 of the
// maximum.
float CarController::EngineTorque(float rpm) const {
    float peak = std::clamp(maxEngineTorqueAtRPM, minEngineRPM + 1, maxEngineRPM - 1);
    float span = rpm < peak ? peak - minEngineRPM : maxEngineRPM - peak;
    float x = std::clamp((rpm - peak) / std::max(span, 1.0f), -1.0f, 1.0f);
    return maxEngineTorque * (1.0f - 0.5f * x * x);
}

float CarController::ForwardSpeed() const {
    return car_ ? car_->ForwardSpeed() : 0.0f;
}

bool CarController::IsGrounded() const {
    if (!car_ || car_->wheelCount() == 0) return false;
    for (size_t i = 0; i < car_->wheelCount(); ++i)
        if (!car_->wheel(i).contact) return false;
    return true;
}

int CarController::WheelCount() const {
    return car_ ? static_cast<int>(car_->wheelCount()) : 0;
}

// An index past the last wheel gets a default WheelState from BulletCar::wheel, so it reads as no
// contact.
bool CarController::WheelInContact(int i) const {
    return car_ && i >= 0 && car_->wheel(static_cast<size_t>(i)).contact;
}

float CarController::WheelSlip(int i) const {
    return car_ && i >= 0 ? car_->wheel(static_cast<size_t>(i)).slip : 0.0f;
}

float CarController::WheelSurfaceGrip(int i) const {
    return car_ && i >= 0 ? car_->wheel(static_cast<size_t>(i)).surfaceGrip : 1.0f;
}

float CarController::WheelRollingResistance(int i) const {
    return car_ && i >= 0 ? car_->wheel(static_cast<size_t>(i)).surfaceRollingResistance : 0.012f;
}

float CarController::EspBrakeForce(int i) const {
    return car_ && i >= 0 && i < 4 ? car_->espBrake()[static_cast<size_t>(i)] : 0.0f;
}

void CarController::ResetMotion() {
    if (Rigidbody* rb = body_.get()) {
        rb->SetVelocity(glm::vec3(0));
        rb->SetAngularVelocity(glm::vec3(0));
    }
    ForgetMotion();
}

// Leaves the body's velocities, the damage and the eased steering angle as they are; ResetMotion
// is the one that also stops the body.
void CarController::ForgetMotion() {
    if (car_) car_->Reset();
    reversing = false;
    engineRPM = minEngineRPM;
    wheelSlip = 0;
    liftTimer_ = 0;
    lastThrottle_ = 0;
}

void CarController::Start() {
    Build();
    CreateSounds();
}

void CarController::CreateSounds() {
    auto make = [&](const char* name, const AudioClip& clip, bool spatial) -> AudioSource* {
        // Without a clip the reference stays empty, and UpdateSounds skips that sound.
        if (clip.empty()) return nullptr;
        GameObject& o = gameObject().AddChild(name);
        auto& src = o.AddComponent<AudioSource>();
        src.clip = clip;
        src.loop = true;
        src.spatial = spatial;
        src.volume = 0;
        src.playOnAwake = true;  // so a car enabled again sounds again
        src.Play();
        return &src;
    };
    engineSource_.Reset(make("EngineSound", engineSound, true));
    skidSource_.Reset(make("SkidSound", skidSound, true));
    boostSource_.Reset(make("BoostSound", boostSound, true));
}

void CarController::UpdateSounds() {
    const float revs = std::clamp(
        (engineRPM - minEngineRPM) / std::max(maxEngineRPM - minEngineRPM, 1.0f), 0.0f, 1.0f);
    if (AudioSource* e = engineSource_.get()) {
        // The loop is recorded at about 3000 rpm.
        e->pitch = std::clamp(engineRPM / 3000.0f, 0.35f, 2.6f);
        e->volume =
            engineRunning ? soundVolume * (0.35f + 0.35f * revs + 0.3f * throttleInput) : 0.0f;
    }
    if (AudioSource* s = skidSource_.get()) {
        float moving = std::clamp(speed / 15.0f, 0.0f, 1.0f);
        // Silent up to a slip of 0.1 and full from 0.6, so 0.35 gives half; the speed factor fades
        // it out below 15 km/h.
        float amount = std::clamp((wheelSlip - 0.1f) / 0.5f, 0.0f, 1.0f);
        s->volume = soundVolume * amount * moving;
        s->pitch = 0.9f + 0.2f * amount;
    }
    if (AudioSource* b = boostSource_.get()) {
        b->volume = engineRunning ? soundVolume * 0.8f * std::clamp(boostInput, 0.0f, 1.0f) : 0.0f;
        b->pitch = 0.9f + 0.3f * revs;
    }
}

void CarController::OnDisable() {
    // Destroying the raycast car takes it out of the physics world. The next FixedUpdate finds
    // none and builds it again.
    car_.reset();
    physics_ = nullptr;
}

bool CarController::Build() {
    // The old car goes first, so a failure further down leaves none, and FixedUpdate tries again
    // on its next call.
    car_.reset();
    physics_ = engine().physics();
    auto* rb = gameObject().GetComponent<Rigidbody>();
    body_.Reset(rb);
    if (!physics_ || !rb) return false;
    const float g = kGravity;
    const float k = std::max(suspensionStiffness, 1.0f);
    // Hang each wheel so that, loaded by a quarter of the car, it sits where the data drew it.
    const float sag = std::min(g / (4 * k), suspensionTravel * 0.9f);
    wheels_.clear();
    std::vector<vehicle::WheelSetup> setups;
    // This order fixes the wheel indices everywhere: 0 and 1 are the front axle, 2 and 3 the rear,
    // left before right. Anti-roll, stability braking and the command arrays rely on it.
    Ref<GameObject>* refs[4] = {&frontLeftWheel, &frontRightWheel, &rearLeftWheel, &rearRightWheel};
    for (int i = 0; i < 4; ++i) {
        GameObject* o = refs[i]->get();
        if (!o) return false;
        Wheel w;
        w.object.Reset(o);
        glm::mat4 frame = FrameIn(gameObject(), *o);
        w.drawnAt = glm::vec3(frame[3]);
        w.baseRotation = o->transform().localRotation();
        // Taken once here, so objects between the car and a wheel must keep their local transforms
        // while this raycast car lives.
        w.parentFromChassis =
            o->parent() ? glm::inverse(FrameIn(gameObject(), *o->parent())) : glm::mat4(1);
        w.front = i < 2;
        // With stiffness 30 the sag is 9.81 / 120, about 0.082 m. A 0.3 m suspension then hangs
        // 0.218 m above the drawn centre, and subtracting its loaded length of 0.218 m brings the
        // wheel back to where it was drawn.
        w.connection = w.drawnAt + glm::vec3(0, suspensionDistance - sag, 0);
        setups.push_back(
            {w.connection, wheelRadius, suspensionDistance, suspensionTravel, w.front});
        wheels_.push_back(w);
    }
    vehicle::Suspension s;
    s.stiffness = k;
    // A share of critical damping for a quarter car: firm, no bounce after a landing.
    float critical = std::sqrt(4 * k) / 2;
    // Stiffness 30 makes critical about 5.48, so compression gets 2.19 and relaxation 3.29.
    s.compressionDamping = 0.4f * critical;
    s.relaxationDamping = 0.6f * critical;
    car_ = std::make_unique<vehicle::BulletCar>(*physics_, *rb, setups, s);
    if (!car_->valid()) {
        car_.reset();
        return false;
    }
    return true;
}

void CarController::ReadInputs() {
    // The input fields then keep what other code wrote, which is how AutopilotDriver steers the
    // car.
    if (!canControl) return;
    const Input::Driving& d = engine().input.driving;
    float throttle = d.throttle, brake = d.brake, steer = d.steer;
    bool boost = d.boost, handbrake = d.handbrake;
    if (!settingsLooked_) {
        // The touch controls sit on a canvas of the same run; its scene is built by now.
        settings_.Reset(engine().FindComponent<VehicleSettings>());
        settingsLooked_ = true;
    }
    if (VehicleSettings* vs = settings_.get(); vs && vs->mobileController) {
        // Pedals take the stronger of the two sources, while steering adds them, so opposite
        // directions cancel and 0.8 with 0.5 stops at 1.
        throttle = std::max(throttle, vs->touch.throttle);
        brake = std::max(brake, vs->touch.brake);
        steer = std::clamp(steer + vs->touch.steer, -1.0f, 1.0f);
        boost = boost || vs->touch.boost;
        handbrake = handbrake || vs->touch.handbrake;
    }
    throttleInput = throttle;
    brakeInput = brake;
    steerInput = steer;
    boostInput = boost ? 1.0f : 0.0f;
    handbrakeInput = handbrake;
}

void CarController::FixedUpdate() {
    if (!car_ || !physics_ || engine().physics() != physics_ || !body_ ||
        !car_->StillOn(*physics_, *body_.get()))
        if (!Build()) return;
    Rigidbody& rb = *body_.get();
    const float dt = engine().time.fixedDeltaTime;
    // Moved or frozen from code: nothing of how it was moving carries over.
    if (rb.isKinematic || rb.MotionBreakPending() || rb.motionBreaks() != motionBreaks_) {
        // Remembering the count makes a single break clear the state once; a kinematic body clears
        // it on every step.
        motionBreaks_ = rb.motionBreaks();
        ForgetMotion();
    }
    ReadInputs();
    const float throttle = std::clamp(throttleInput, 0.0f, 1.0f);
    const float brakeIn = std::clamp(brakeInput, 0.0f, 1.0f);
    const float v = car_->ForwardSpeed();
    // In km/h and over all directions, sideways sliding and falling included, whereas v is m/s
    // along the car's nose.
    speed = glm::length(rb.velocity()) * 3.6f;

    // At a standstill the brake pedal becomes reverse, and the throttle its brake.
    if (brakeIn > 0 && throttle == 0 && v < 0.5f) reversing = true;
    // Rolling back at 3 m/s, the throttle leaves reversing set and so acts as the brake; once v is
    // above -0.5 it drives forward.
    if (throttle > 0 && v > -0.5f) reversing = false;
    float drive = reversing ? -brakeIn : throttle;
    float brake = reversing ? throttle : brakeIn;
    if (!engineRunning) drive = 0;

    // One reduction from engine to wheels: the redline falls at maxSpeed.
    const float topWheelRpm = std::max(maxSpeed, 1.0f) / 3.6f / (2 * kPi * wheelRadius) * 60;
    // For 180 km/h and a 0.35 m wheel the top wheel speed is about 1364 rpm, so a 7000 rpm redline
    // gives a ratio near 5.13.
    const float ratio = maxEngineRPM / topWheelRpm;
    const float wheelRpm = std::abs(v) / (2 * kPi * wheelRadius) * 60;
    // A spinning driven wheel takes the engine's revs up with it.
    float spin = 0;
    for (size_t i = 0; i < car_->wheelCount(); ++i) spin = std::max(spin, car_->wheel(i).spin);
    const float treadRpm = (std::abs(v) + spin) / (2 * kPi * wheelRadius) * 60;
    float target = 0;
    if (engineRunning) {
        // Lets the engine rev above what the road speed gives, like a slipping clutch: at a
        // standstill, full throttle aims at the peak torque's rpm instead of idle.
        float slip = minEngineRPM + std::abs(drive) * (maxEngineTorqueAtRPM - minEngineRPM);
        target = std::clamp(std::max(treadRpm * ratio, slip), minEngineRPM, maxEngineRPM);
    }
    // Exponential easing, so the pace does not depend on the step length; a 0.02 s step closes
    // about 15% of the gap.
    engineRPM += (target - engineRPM) * (1 - std::exp(-8 * dt));
    float torque = EngineTorque(std::max(wheelRpm * ratio, engineRPM));
    torque *= 1 + std::clamp(boostInput, 0.0f, 1.0f) * boostTorque;
    if (useDamage) torque *= 1 - 0.5f * std::clamp(damage, 0.0f, 1.0f);
    // Judged by road speed, not by the tread, so a wheel spinning at low speed does not cut the
    // engine.
    if (wheelRpm * ratio >= maxEngineRPM) torque = 0;
    const float driveForce = drive * torque * ratio / wheelRadius;

    vehicle::Command& c = car_->command;
    // 0 drives the front pair, 1 the rear pair and 2 all four, with the force split evenly among
    // them.
    const bool driven[4] = {driveWheels != 1, driveWheels != 1, driveWheels != 0, driveWheels != 0};
    const int drivenCount = driveWheels == 2 ? 4 : 2;
    // The force for the whole car; the shares below, twice 0.3 and twice 0.2, add up to 1.
    const float brakeForce = brakeTorque / wheelRadius * brake;
    const float lockForce = brakeTorque / wheelRadius * 0.5f;
    for (int i = 0; i < 4; ++i) {
        bool rear = i >= 2;
        bool locked = rear && handbrakeInput;
        c.drive[i] = driven[i] && !locked ? driveForce / drivenCount : 0.0f;
        // Brake bias to the front, where the load goes when stopping.
        c.brake[i] = brakeForce * (rear ? 0.2f : 0.3f);
        if (locked) c.brake[i] = std::max(c.brake[i], lockForce);
        c.lockable[i] = locked;
        // The handbrake lowers rear grip only above 1 m/s, so a car at rest keeps its full grip.
        c.grip[i] = tyreGrip * (locked && std::abs(v) > 1 ? handbrakeGrip : 1.0f);
    }
    c.abs = ABS;
    c.tcs = TCS;
    c.esp = ESP;
    c.antiRollFront = antiRollFrontStiffness * antiRollScale;
    c.antiRollRear = antiRollRearStiffness * antiRollScale;
    c.downForce = downForce;
    c.maxForwardSpeed = maxSpeed / 3.6f;
    c.maxReverseSpeed = maxReverseSpeed / 3.6f;
    c.wheelBase = std::max(glm::distance(wheels_[0].drawnAt, wheels_[2].drawnAt), 0.5f);
    // Air drag that lets the car just reach maxSpeed at the redline's torque, or with what its
    // spinning tyres put down when a short reduction has more torque than they can take.
    float top = std::max(maxSpeed / 3.6f, 1.0f);
    float redlineForce = EngineTorque(maxEngineRPM) * ratio / wheelRadius;
    float tyreForce = vehicle::BulletCar::kSlidingShare * tyreGrip * rb.mass * kGravity *
                      (drivenCount == 4 ? 1.0f : 0.5f);
    // The last factor leaves a tenth of the force over at top speed. With 5000 N and 50 m/s the
    // drag is 1.8, which takes 4500 N there.
    c.airDrag = std::min(redlineForce, tyreForce) / (top * top) * 0.9f;
    // Holding the brake at a standstill asks for reverse, so drive is not zero and the car is not
    // pinned.
    c.hold = drive == 0;

    // Steering eases toward its angle, which narrows with speed.
    float fast = std::clamp(speed / std::max(highSpeedSteerAngleAtSpeed, 1.0f), 0.0f, 1.0f);
    // With 35 degrees narrowing to 10 at 100 km/h, a car at 50 km/h gets 22.5.
    float angle = glm::radians(steerAngle + (highSpeedSteerAngle - steerAngle) * fast);
    // Bullet turns toward +x for a positive angle, which is the driver's right.
    float wanted = std::clamp(steerInput, -1.0f, 1.0f) * angle;
    float step = steerSpeed * dt;
    // The command keeps its angle between steps, so each call moves it by at most steerSpeed times
    // dt, in radians.
    c.steer += std::clamp(wanted - c.steer, -step, step);

    // BulletCar skips its whole update while the body sleeps, so without a wake neither drive nor
    // a new steering angle would take effect.
    if (drive != 0 || std::abs(wanted - c.steer) > 1e-4f ||
        std::abs(car_->steering() - c.steer) > 1e-4f)
        rb.WakeUp();

    // Roll the drawn wheels with the road under them, spinning ones faster.
    for (size_t i = 0; i < wheels_.size(); ++i) {
        Wheel& w = wheels_[i];
        if (i >= 2 && handbrakeInput) continue;
        float tread = v + std::copysign(car_->wheel(i).spin, drive);
        // Wrapping at a full turn keeps the angle small, so float precision does not wear away
        // over a long drive.
        w.spin = std::fmod(w.spin + tread / wheelRadius * dt, 2 * kPi);
    }

    wheelSlip = 0;
    for (size_t i = 0; i < car_->wheelCount(); ++i)
        wheelSlip = std::max(wheelSlip, car_->wheel(i).slip);

    // Exhaust cues.
    if (lastThrottle_ > 0.5f && throttle < 0.1f && engineRPM > 0.75f * maxEngineRPM)
        liftTimer_ = 0.3f;
    liftTimer_ = std::max(0.0f, liftTimer_ - dt);
    // Stored after the test above, which therefore needs the pedal to fall from over 0.5 to under
    // 0.1 within one step.
    lastThrottle_ = throttle;
    exhaustFlaming = exhaustFlame && engineRunning && (boostInput > 0 || liftTimer_ > 0);
    exhaustSmokeAmount = exhaustSmoke && engineRunning
                             ? std::clamp(0.15f + 0.85f * std::abs(drive), 0.0f, 1.0f)
                             : 0.0f;
}

void CarController::Update() {
    UpdateWheelTransforms();
    UpdateSounds();
}

void CarController::UpdateWheelTransforms() {
    if (!car_) return;
    const float steer = car_->steering();
    for (size_t i = 0; i < wheels_.size() && i < car_->wheelCount(); ++i) {
        Wheel& w = wheels_[i];
        GameObject* o = w.object.get();
        if (!o) continue;
        vehicle::WheelState s = car_->wheel(i);
        glm::vec3 at = w.connection - glm::vec3(0, s.suspensionLength, 0);
        // The roll about the axle applies first and the steering after it, so a turned wheel still
        // rolls about its own axle.
        glm::quat turn = glm::angleAxis(w.front ? steer : 0.0f, glm::vec3(0, 1, 0)) *
                         glm::angleAxis(w.spin, glm::vec3(1, 0, 0));
        glm::mat4 local =
            w.parentFromChassis * glm::translate(glm::mat4(1), at) * glm::mat4_cast(turn);
        o->transform().SetLocalPosition(glm::vec3(local[3]));
        o->transform().SetLocalRotation(glm::normalize(glm::quat_cast(glm::mat3(local))) *
                                        w.baseRotation);
    }
}

void CarController::OnCollisionEnter(Collision& c) {
    if (!useDamage) return;
    // What the hit does to the car is the speed it loses: all of the closing speed against what
    // does not give, a share by mass against a body that is pushed (a cone costs next to nothing).
    float impact = glm::length(c.relativeVelocity);
    const Rigidbody* other = c.rigidbody;
    if (other && !other->isKinematic && body_)
        impact *= other->mass / std::max(other->mass + body_.get()->mass, 1e-3f);
    // Hits up to 4 m/s cost nothing and 24 m/s against a wall adds 0.5. A 5 kg cone met at 20 m/s
    // by a 1200 kg car counts as about 0.08 m/s. Full damage halves the engine's torque in
    // FixedUpdate.
    if (impact > 4) damage = std::min(1.0f, damage + (impact - 4) / 40);
}

}  // namespace sc
