#pragma once
// The raycast car behind CarController. Bullet stays inside BulletVehicle.cpp; this interface
// speaks glm, so the controller's own sources never see a library header.
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace sc {
class Physics;
class Rigidbody;
}  // namespace sc

namespace sc::vehicle {

// One wheel in the chassis frame (the car object's frame: +y up, +z forward).
struct WheelSetup {
    glm::vec3 connection{0};  // where the suspension hangs from; the wheel centre is below it
    float radius = 0.35f;
    float restLength = 0.3f;  // suspension length with no load
    float maxTravel = 0.2f;   // either way from rest
    bool front = false;
};

// Suspension feel shared by all wheels; per unit of chassis mass, as Bullet counts it.
struct Suspension {
    float stiffness = 30;
    float compressionDamping = 2.2f;
    float relaxationDamping = 3.3f;
    float rollInfluence = 0.1f;  // side forces act this far up from the road toward the mass centre
};

// What the controller asks of the car for the next step; applied on every physics substep.
struct Command {
    // Radians about +y for the front wheels (positive turns toward +x, the driver's right).
    float steer = 0;
    std::array<float, 4> drive{};    // N at each contact, + forward
    std::array<float, 4> brake{};    // N at each contact
    std::array<float, 4> grip{};     // friction slip (about the tyre's friction coefficient)
    std::array<bool, 4> lockable{};  // brake exempt from ABS (handbrake on the rear)
    // ABS caps each brake below the tyre's grip, so braked wheels keep steering. TCS caps each
    // driven wheel's drive below its grip, so the wheels do not spin up. ESP brakes one wheel
    // against a spin: the outer front when the car yaws faster than the steering and the tyres'
    // grip allow, the inner rear when it yaws slower than the steering asks.
    bool abs = false, tcs = false, esp = false;
    float antiRollFront = 0, antiRollRear = 0;  // N for a full-travel difference across the axle
    float downForce = 0;                        // N per m/s of speed
    float airDrag = 0;                          // N per (m/s)^2
    float maxForwardSpeed = 1e9f, maxReverseSpeed = 1e9f;  // m/s; no drive beyond
    float wheelBase = 2.7f;
    bool hold = false;  // no drive asked: a car at rest stays exactly where it stopped
};

struct WheelState {
    float suspensionLength = 0;
    bool contact = false;
    float suspensionForce = 0;  // N
    bool sliding = false;
    float slip = 0;  // 0 while the tyre grips, toward 1 the more it slides (spins or skids)
    float spin = 0;  // m/s the tread of a spinning driven wheel runs ahead of the road
    // What it stands on (see Collider::grip and rollingResistance); asphalt in the air.
    float surfaceGrip = 1;
    float surfaceRollingResistance = 0.012f;
};

class BulletCar {
  public:
    // A spinning tyre pulls with this share of its grip.
    static constexpr float kSlidingShare = 0.75f;

    // Fails (valid() false) when the body has no Bullet body yet.
    BulletCar(Physics& physics, Rigidbody& chassis, const std::vector<WheelSetup>& wheels,
              const Suspension& suspension);
    ~BulletCar();
    BulletCar(const BulletCar&) = delete;
    BulletCar& operator=(const BulletCar&) = delete;

    bool valid() const;
    // Still riding the same Bullet body in the same world (bodies are remade when re-enabled).
    bool StillOn(Physics& physics, Rigidbody& chassis) const;

    Command command;
    size_t wheelCount() const;
    WheelState wheel(size_t i) const;
    float steering() const;      // as applied, radians
    float ForwardSpeed() const;  // m/s along the chassis +z
    bool holding() const;
    // The brake ESP adds to each wheel on the last substep, N.
    std::array<float, 4> espBrake() const;
    // After a teleport: wheels rest at their suspension length, the hold forgets its place.
    void Reset();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sc::vehicle
