#include "modes/StuntRunGuard.h"

#include <cmath>
#include <glm/glm.hpp>

#include "modes/StuntsGameplay.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"

namespace sc {

void StuntRunGuard::Awake() {
    if (!_stuntsGameplay)
        _stuntsGameplay = dynamic_cast<StuntsGameplay*>(engine().FindComponent("StuntsGameplay"));
}

void StuntRunGuard::FixedUpdate() {
    StuntsGameplay* g = _stuntsGameplay.get();
    GameObject* car = g ? g->_currentPlayerCar.get() : nullptr;
    const Rigidbody* body = car ? car->GetComponent<Rigidbody>() : nullptr;
    // A frozen car (failed, finished, or held by anything else) is not driving.
    if (!car || !body || body->isKinematic || g->failed() || g->completed()) {
        stuck_ = 0;
        return;
    }
    const Transform& t = car->transform();
    if (t.position().y < belowHeight) {
        stuck_ = 0;
        g->FailLevel();
        return;
    }
    // Upside down in a loop is fine at speed; only a car lying still on its roof or side, or
    // resting on its body with half its wheels or more off the ground, is stuck.
    const bool tilted = glm::dot(t.up(), glm::vec3(0, 1, 0)) < std::cos(glm::radians(tiltDegrees));
    bool hung = false;
    if (const CarController* cc = car->GetComponent<CarController>(); cc && cc->WheelCount() > 0) {
        int grounded = 0;
        for (int i = 0; i < cc->WheelCount(); ++i) grounded += cc->WheelInContact(i) ? 1 : 0;
        hung = grounded * 2 <= cc->WheelCount();
    }
    const bool resting = glm::length(body->velocity()) < restSpeed;
    stuck_ = (tilted || hung) && resting ? stuck_ + engine().time.fixedDeltaTime : 0;
    if (stuck_ >= restSeconds) {
        stuck_ = 0;
        g->FailLevel();
    }
}

}  // namespace sc
