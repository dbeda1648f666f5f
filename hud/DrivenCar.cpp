/*
 * Picks the car the HUD follows: an active controller that can be controlled, or failing that the
 * first active one found.
 */
#include "hud/DrivenCar.h"

#include "platform/core/Engine.h"
#include "platform/vehicle/CarController.h"

namespace sc {

CarController* DrivenCar(const Engine& engine) {
    CarController* any = nullptr;
    engine.ForEachActive<CarController>([&any](CarController& c) {
        // Once a controllable car is held, later ones do not replace it.
        if (!any || (c.canControl && !any->canControl)) any = &c;
    });
    return any;
}

GameObject* DrivenCarObject(const Engine& engine) {
    CarController* c = DrivenCar(engine);
    return c ? &c->gameObject() : nullptr;
}

}  // namespace sc
