#pragma once
#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class VehicleSettings;
class AudioSource;

class Physics;
class Rigidbody;
namespace vehicle {
class BulletCar;
}

// Drives its object's Rigidbody as a car on four raycast wheels. The wheels are child objects named
// in the data; each frame their transforms are set from the simulated wheels, so the drawn wheels
// roll, steer and ride the suspension. The tuning fields are read on every physics step; the wheel
// layout is read once, when the car is built (its first frame).
//
// Units are the controller's own: engine torque in N·m through one fixed reduction that puts
// maxEngineRPM at maxSpeed, so the car pulls the same from standstill to top speed (a slipping
// launch keeps the engine near its peak torque until the wheels catch up). A driven tyre asked for
// more than its grip spins, pulls with less, and takes the revs up with it.
//
// Driver aids, each a switch: ABS keeps braked wheels rolling (and steering), TCS keeps driven
// wheels from spinning under power, ESP brakes single wheels against a spin or a slide wide. With
// useDamage, hard hits cost engine power, up to half of it (see damage); off, hits cost nothing. A
// hit counts by the speed the car loses in it: the whole closing speed against a wall, a share by
// mass against a body it pushes.
//
// Sound: on its first frame the car makes three looping sources as children (EngineSound, placed
// in the world and pitched by the revs; SkidSound, as loud as the tyres slide; BoostSound, while
// boosting). The controller sets their volume and pitch each frame and never their mute, which
// belongs to whoever routes the car's audio.
//
// Controls: throttle drives forward; the brake slows, and at a standstill drives backward (then the
// throttle brakes); the handbrake locks the rear wheels; boost adds a burst of torque. A car given
// no drive comes to rest and stays exactly there, on slopes too.
class CarController : public Component {
  public:
    CarController();
    ~CarController() override;

    // Tuning.
    float maxSpeed = 350;                 // km/h; also where the engine reaches maxEngineRPM
    float brakeTorque = 15000;            // N·m over all four wheels at full brake
    float downForce = 50;                 // N per m/s of speed, pressing the car onto the road
    float antiRollFrontStiffness = 1000;  // see antiRollScale
    float antiRollRearStiffness = 1000;
    float steerAngle = 20;                   // degrees at the front wheels, at low speed
    float highSpeedSteerAngle = 10;          // degrees, reached at highSpeedSteerAngleAtSpeed
    float highSpeedSteerAngleAtSpeed = 200;  // km/h
    bool ESP = false;                        // brakes single wheels against a spin or a slide
    bool ABS = true;               // brakes never lock the wheels (the handbrake still does)
    bool TCS = false;              // drive never spins the wheels past their grip
    float maxEngineTorque = 1300;  // N·m
    float maxEngineTorqueAtRPM = 4500;
    float minEngineRPM = 1000;    // idle
    float maxEngineRPM = 7000;    // redline: no drive above it
    bool useDamage = false;       // hard hits take engine power away (see damage)
    float boostTorque = 0.6f;     // extra share of the torque while boosting
    float tyreGrip = 1.4f;        // friction coefficient of the tyres
    float handbrakeGrip = 0.55f;  // rear grip share while the handbrake is on (drifts)
    float maxReverseSpeed = 40;   // km/h
    int driveWheels = 1;          // 0 front, 1 rear, 2 all
    AudioClip engineSound{{"sounds/engine_loop.wav"}};
    AudioClip skidSound{{"sounds/tyre_skid.wav"}};
    AudioClip boostSound{{"sounds/boost.wav"}};
    float soundVolume = 1;
    float wheelRadius = 0.35f;        // m
    float suspensionDistance = 0.3f;  // m of suspension at rest length
    float suspensionTravel = 0.2f;    // m either way from rest
    float suspensionStiffness = 30;   // per unit of mass (about 1.7 Hz on four wheels)
    float steerSpeed = 3;             // radians per second the front wheels turn
    // The wheels, front left and right, rear left and right ("left" as the driver sees it).
    Ref<GameObject> frontLeftWheel, frontRightWheel, rearLeftWheel, rearRightWheel;

    // Exhaust effects read these.
    bool exhaustFlame = false;     // spit flames while boosting and when lifting off at high revs
    bool exhaustSmoke = true;      // smoke at idle and under load
    bool exhaustFlaming = false;   // out: flames should show now
    float exhaustSmokeAmount = 0;  // out: 0..1

    // Controls. With canControl the player's driving input fills the inputs each step; without,
    // code sets them (AI, cut-scenes, the garage's idle rev).
    bool canControl = true;
    bool engineRunning = true;  // off: no drive torque (brakes still work)
    float throttleInput = 0;    // 0..1
    float brakeInput = 0;       // 0..1
    float steerInput = 0;       // -1 left .. 1 right
    float boostInput = 0;       // 0..1
    bool handbrakeInput = false;

    // State.
    float engineRPM = 0;
    float speed = 0;  // km/h, always positive
    bool reversing = false;
    float damage = 0;     // 0..1, with useDamage; at 1 the engine gives half its torque
    float wheelSlip = 0;  // 0..1: how much the most sliding tyre on the ground slides

    float ForwardSpeed() const;  // m/s along the car's forward, negative when reversing
    bool IsGrounded() const;     // every wheel touches the ground
    int WheelCount() const;
    bool WheelInContact(int i) const;
    float WheelSlip(int i) const;  // 0..1, see wheelSlip
    // The surface under wheel i: its grip and rolling resistance (see Collider); asphalt in the
    // air.
    float WheelSurfaceGrip(int i) const;
    float WheelRollingResistance(int i) const;
    float EspBrakeForce(int i) const;  // N the stability program adds to wheel i's brake now
    // Stops the car where it stands (garage placement, respawn) and forgets how it was moving. A
    // teleport or a freeze (its body made kinematic) forgets by itself: the next step starts with
    // no reversing, no wheel spin, the engine at idle and the suspension at rest.
    void ResetMotion();
    void StartEngine() { engineRunning = true; }
    void StopEngine() { engineRunning = false; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter(Collision& c) override;

    SC_REFLECT(CarController) {
        t.SC_FIELD(maxSpeed)
            .SC_FIELD(brakeTorque)
            .SC_FIELD(downForce)
            .SC_FIELD(antiRollFrontStiffness)
            .SC_FIELD(antiRollRearStiffness)
            .SC_FIELD(steerAngle)
            .SC_FIELD(highSpeedSteerAngle)
            .SC_FIELD(highSpeedSteerAngleAtSpeed)
            .SC_FIELD(ESP)
            .SC_FIELD(ABS)
            .SC_FIELD(TCS)
            .SC_FIELD(maxEngineTorque)
            .SC_FIELD(maxEngineTorqueAtRPM)
            .SC_FIELD(minEngineRPM)
            .SC_FIELD(maxEngineRPM)
            .SC_FIELD(useDamage)
            .SC_FIELD(boostTorque)
            .SC_FIELD(tyreGrip)
            .SC_FIELD(handbrakeGrip)
            .SC_FIELD(maxReverseSpeed)
            .SC_FIELD(driveWheels)
            .SC_FIELD(engineSound)
            .SC_FIELD(skidSound)
            .SC_FIELD(boostSound)
            .SC_FIELD(soundVolume)
            .SC_FIELD(wheelRadius)
            .SC_FIELD(suspensionDistance)
            .SC_FIELD(suspensionTravel)
            .SC_FIELD(suspensionStiffness)
            .SC_FIELD(steerSpeed)
            .SC_FIELD(frontLeftWheel)
            .SC_FIELD(frontRightWheel)
            .SC_FIELD(rearLeftWheel)
            .SC_FIELD(rearRightWheel)
            .SC_FIELD(exhaustFlame)
            .SC_FIELD(exhaustSmoke)
            .SC_FIELD(exhaustFlaming)
            .SC_FIELD(exhaustSmokeAmount)
            .SC_FIELD(canControl)
            .SC_FIELD(engineRunning)
            .SC_FIELD(throttleInput)
            .SC_FIELD(brakeInput)
            .SC_FIELD(steerInput)
            .SC_FIELD(boostInput)
            .SC_FIELD(handbrakeInput)
            .SC_FIELD(engineRPM)
            .SC_FIELD(speed)
            .SC_FIELD(reversing)
            .SC_FIELD(damage)
            .SC_FIELD(wheelSlip)
            .SC_OP(ResetMotion)
            .SC_OP(StartEngine)
            .SC_OP(StopEngine);
    }

    // The engine's torque curve: maxEngineTorque at maxEngineTorqueAtRPM, half of it at idle and
    // at the redline.
    float EngineTorque(float rpm) const;
    // Anti-roll stiffness 1000 resists a full-travel lean across an axle with this many N.
    static constexpr float antiRollScale = 10;

  private:
    struct Wheel {
        Ref<GameObject> object;
        glm::vec3 drawnAt{0};  // chassis frame, as placed in the data
        glm::quat baseRotation{1, 0, 0, 0};
        glm::mat4 parentFromChassis{1};
        glm::vec3 connection{0};
        bool front = false;
        float spin = 0;  // radians about the axle
    };
    bool Build();
    void ForgetMotion();
    void ReadInputs();
    void UpdateWheelTransforms();
    void CreateSounds();
    void UpdateSounds();

    std::unique_ptr<vehicle::BulletCar> car_;
    Physics* physics_ = nullptr;
    Ref<Rigidbody> body_;
    Ref<VehicleSettings> settings_;
    bool settingsLooked_ = false;
    std::vector<Wheel> wheels_;
    float liftTimer_ = 0;
    float lastThrottle_ = 0;
    uint32_t motionBreaks_ = 0;  // of the body, as last seen
    Ref<AudioSource> engineSource_, skidSource_, boostSource_;
};

}  // namespace sc
