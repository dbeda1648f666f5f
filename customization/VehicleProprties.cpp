#include "customization/VehicleProprties.h"

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace sc {

void VehicleProprties::Start() {
    InitializeVehicle();
}

void VehicleProprties::OnEnable() {
    ReadCustomizationData();
}

void VehicleProprties::InitializeVehicle() {
    if (tuned_) return;
    tuned_ = true;

    const int platform = engine().device() ? engine().device()->PlatformCode() : 0;
    if (platform == kAndroid || platform == kMacPlayer) {
        VehicleSettings* s = controllerSettings.get();
        if (!s) s = static_cast<VehicleSettings*>(engine().FindComponent("VehicleSettings"));
        if (s) s->mobileController = true;
    }

    playerBody.Reset(gameObject().GetComponent<Rigidbody>());
    carController.Reset(gameObject().GetComponent<CarController>());
    if (Rigidbody* rb = playerBody.get()) rb->mass = 1800;
    CarController* c = carController.get();
    if (!c) return;
    c->maxSpeed = static_cast<float>(maxSpeed);
    c->brakeTorque = 15000;
    c->downForce = 50;
    c->antiRollRearStiffness = 1000;
    c->steerAngle = 20;
    c->highSpeedSteerAngle = 10;
    c->highSpeedSteerAngleAtSpeed = 200;
    c->antiRollFrontStiffness = 1000;
    c->ESP = false;
    c->ABS = true;
    c->TCS = false;
    c->maxEngineTorque = 1300;
    c->maxEngineTorqueAtRPM = 4500;
    c->minEngineRPM = 1000;
    c->maxEngineRPM = 7000;
    c->useDamage = false;
}

void VehicleProprties::ReadCustomizationData() {
    if (MeshRenderer* body = BodyPaint.get()) body->SetColor("_Color", DefaultColor);
}

}  // namespace sc
