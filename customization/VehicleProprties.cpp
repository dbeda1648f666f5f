/*
 * Prepares a car in three stages: Awake mounts its parts and gives it a bare look, OnEnable asks
 * the managers to apply the saved look, and Start tunes the physics once. The bare look has to
 * come before the saved one, or it would wipe it. The managers are not told which car is asking;
 * paint, rims, spoilers and scoops find their target through ReadTarget.
 */
#include "customization/VehicleProprties.h"

#include <vector>

#include "customization/PaintManager.h"
#include "customization/PartMount.h"
#include "customization/RimsManager.h"
#include "customization/SkoopersManager.h"
#include "customization/SpoilersManager.h"
#include "customization/VinylManager.h"
#include "customization/WheelsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace sc {

void VehicleProprties::Start() {
    InitializeVehicle();
}

void VehicleProprties::Awake() {
    // Collected first and attached afterwards, because Attach moves objects to new parents and
    // would change the tree during the walk.
    std::vector<PartMount*> mounts;
    gameObject().ForEach([&](GameObject& o) {
        for (const auto& c : o.components())
            if (auto* m = dynamic_cast<PartMount*>(c.get())) mounts.push_back(m);
    });
    for (PartMount* m : mounts) m->Attach();

    if (MeshRenderer* body = BodyPaint.get()) {
        body->SetColor("_Color", DefaultColor);
        body->SetFloat("_Metallic", 0.0f);
    }
    for (const auto* parts : {&spoilers, &skoopers})
        for (const Ref<GameObject>& part : *parts)
            if (GameObject* o = part.get()) o->SetActive(false);
}

void VehicleProprties::OnEnable() {
    ReadCustomizationData();
}

void VehicleProprties::InitializeVehicle() {
    if (tuned_) return;
    // Set before the work, so a call that finds no CarController still counts as the one tuning.
    tuned_ = true;

    // Without a device the code is 0, which matches neither 11 nor 1, so touch driving is left as
    // it was.
    const int platform = engine().device() ? engine().device()->PlatformCode() : 0;
    // A touch screen anywhere (a phone's browser) drives by touch too.
    const bool touch = engine().device() && engine().device()->touchScreen;
    if (platform == kAndroid || platform == kMacPlayer || touch) {
        VehicleSettings* s = controllerSettings.get();
        if (!s) s = engine().FindComponent<VehicleSettings>();
        if (s) s->mobileController = true;
    }

    // Both references are looked up on this object again, replacing whatever the scene data put
    // there.
    playerBody.Reset(gameObject().GetComponent<Rigidbody>());
    carController.Reset(gameObject().GetComponent<CarController>());
    if (Rigidbody* rb = playerBody.get()) rb->mass = 1800;
    CarController* c = carController.get();
    // The body's mass is already set by now, so a car without a controller still gets that part of
    // the tuning.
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
    // Paint can go before vinyl because it checks for a vinyl itself. It also colours hidden
    // spoilers and scoops, so the ones shown further down already match the body.
    if (PaintManager* m = PaintManager::instance.get()) m->ReadPaintData();
    if (WheelsManager* m = WheelsManager::instance.get()) m->ReadWheelsData();
    if (RimsManager* m = RimsManager::instance.get()) m->ReadRimData();
    if (VinylManager* m = VinylManager::instance.get()) m->ReadVinylData();
    if (SpoilersManager* m = SpoilersManager::instance.get()) m->ReadSpoilerData();
    if (SkoopersManager* m = SkoopersManager::instance.get()) m->ReadSkooperData();
}

}  // namespace sc
