/*
 * Switches the flame object on or off each frame from the car's throttle, engine speed and boost,
 * looking up the car and exhaust once in Start.
 */
#include "props/VQ_Exhaust.h"

#include "platform/core/Engine.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarExhaust.h"

namespace sc {

void VQ_Exhaust::Start() {
    carController.Reset(gameObject().GetComponentInParent<CarController>());
    exhaust.Reset(gameObject().GetComponent<CarExhaust>());
}

void VQ_Exhaust::Update() {
    Flame();
}

void VQ_Exhaust::Flame() {
    GameObject* flame = FlameParent.get();
    CarController* c = carController.get();
    auto show = [flame](bool on) {
        if (flame && flame->activeSelf() != on) flame->SetActive(on);
    };
    if (!c || !c->engineRunning) {
        show(false);
        return;
    }
    // Reset before the test below, so at exactly 0.25 throttle the burst can already show with
    // flameTime 0.
    if (c->throttleInput >= 0.25f) flameTime = 0;
    const bool liftOff = c->exhaustFlame && c->throttleInput <= 0.25f && c->engineRPM >= 5000 &&
                         c->engineRPM <= 5500 && flameTime <= 0.5f;
    const bool boost = c->boostInput >= 0.75f;
    const bool preview = exhaust && exhaust->flamePreview;
    show(liftOff || boost || preview);
    // Not reached while the engine is off, so the count stands still then.
    flameTime += engine().time.deltaTime;
}

}  // namespace sc
