/*
 * Closes a loop between a pilot and a car: each call of AfterStep turns the car's current pose and
 * speed into inputs, which CarController::FixedUpdate uses on the next step. Drive sets the car
 * and pilot, OnEnable joins the engine's systems and works out the first inputs at once, and
 * OnDisable leaves them and gives the car back. Releasing also forgets the car, so a driver
 * enabled again needs another Drive first.
 */
#include "platform/vehicle/AutopilotDriver.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace sc {

struct AutopilotDriver::Hook : EngineSystem {
    AutopilotDriver* self = nullptr;
    void AfterFixedUpdate() override { self->AfterStep(); }
};

AutopilotDriver::AutopilotDriver() : hook_(std::make_unique<Hook>()) {
    hook_->self = this;
}

AutopilotDriver::~AutopilotDriver() = default;

void AutopilotDriver::Drive(CarController& car, std::vector<Autopilot::Point> points) {
    car_.Reset(&car);
    pilot_ = std::make_unique<Autopilot>(std::move(points));
    levelEnded_ = false;
    steps_ = 0;
    const GameObject* front = car.frontLeftWheel.get();
    const GameObject* rear = car.rearLeftWheel.get();
    if (front && rear) {
        const float wb =
            std::abs(glm::dot(front->transform().position() - rear->transform().position(),
                              car.transform().forward()));
        // A measurement of 0.5 m or less is dropped, and the earlier value (2.6 at first) stays.
        if (wb > 0.5f) wheelbase_ = wb;
    }
}

void AutopilotDriver::OnEnable() {
    if (!hooked_) {
        // Systems run in the order they joined: after the physics world has stepped, so the
        // pilot reads the car where the step left it.
        engine().AddSystem(hook_.get());
        hooked_ = true;
    }
    AfterStep();  // the first step's inputs
    // AfterStep has just counted a step that no physics ran for, so the count starts over.
    steps_ = 0;
}

void AutopilotDriver::OnDisable() {
    if (hooked_) engine().RemoveSystem(hook_.get());
    hooked_ = false;
    Release();
}

void AutopilotDriver::Release() {
    if (CarController* cc = car_.get()) {
        // Apply clears canControl, so control can go back to the player only after it.
        Apply({});
        cc->canControl = true;
    }
    car_.Reset(nullptr);
}

void AutopilotDriver::Apply(const DriveInputs& in) {
    CarController* cc = car_.get();
    if (!cc) return;
    cc->canControl = false;
    cc->throttleInput = in.throttle;
    cc->brakeInput = in.brake;
    cc->steerInput = in.steer;
    cc->boostInput = in.boost ? 1.0f : 0.0f;
    cc->handbrakeInput = in.handbrake;
}

void AutopilotDriver::AfterStep() {
    CarController* cc = car_.get();
    if (!cc || !pilot_ || !cc->gameObject().activeInHierarchy()) return;
    ++steps_;
    const Rigidbody* rb = cc->gameObject().GetComponent<Rigidbody>();
    if (rb && rb->isKinematic) {
        levelEnded_ = true;
        Apply({});
        return;
    }
    Autopilot::Car state;
    state.position = cc->transform().position();
    state.forward = cc->transform().forward();
    state.forwardSpeed = cc->ForwardSpeed();
    state.wheelbase = wheelbase_;
    const float fast =
        std::clamp(cc->speed / std::max(cc->highSpeedSteerAngleAtSpeed, 1.0f), 0.0f, 1.0f);
    // The same narrowing with speed as in CarController::FixedUpdate, so the pilot reckons with
    // the lock it will get.
    state.steerDegrees = cc->steerAngle + (cc->highSpeedSteerAngle - cc->steerAngle) * fast;
    Apply(pilot_->Step(state));
}

}  // namespace sc
