#pragma once
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace sc {

// The component on every drivable car: what the customization screens need to know about the car
// (its paintable body, wheels, part objects, whether it takes a spoiler or a scoop), and the one
// tuning of its controller and body, done before its first frame.
class VehicleProprties : public Component {
  public:
    // The run's car settings; absent, the first active VehicleSettings of the loaded scenes.
    Ref<VehicleSettings> controllerSettings;
    int maxSpeed = 350;                // km/h, handed to the controller
    Ref<CarController> carController;  // found on this object before the first frame
    Ref<Rigidbody> playerBody;         // likewise
    bool hasSpoilers = false;
    bool hasSkoopers = false;
    Ref<MeshRenderer> BodyPaint;  // the body's material: its main colour and base texture
    Color DefaultColor{1, 1, 1, 1};
    std::vector<Ref<GameObject>> Wheels;
    std::vector<Ref<GameObject>> spoilers;
    std::vector<Ref<GameObject>> skoopers;
    std::vector<Ref<GameObject>> numberPlates;

    // Platform codes on which the touch driving controls are turned on.
    static constexpr int kAndroid = 11;
    static constexpr int kMacPlayer = 1;

    // The one tuning of the car; later calls do nothing, so a car enabled again keeps whatever
    // its controller holds by then.
    void InitializeVehicle();
    // Puts the car's saved look on it each time it is enabled: paint, tyres, rims, vinyl, spoiler
    // and scoop, each by its manager (one not registered is skipped). The plate is not part of it.
    void ReadCustomizationData();

    // Mounts the prefab's parts (PartMount) on the model's nodes, then puts the bare look on: the
    // default colour and no spoiler or scoop. The part models carry every item shown and the body
    // model no colour of its own, so a scene without the managers (or with nothing saved to read)
    // would otherwise show all the add-ons at once on an untinted body.
    void Awake() override;
    void OnEnable() override;
    void Start() override;

    SC_REFLECT(VehicleProprties) {
        t.SC_FIELD(controllerSettings)
            .SC_FIELD(maxSpeed)
            .SC_FIELD(carController)
            .SC_FIELD(playerBody)
            .SC_FIELD(hasSpoilers)
            .SC_FIELD(hasSkoopers)
            .SC_FIELD(BodyPaint)
            .SC_FIELD(DefaultColor)
            .SC_FIELD(Wheels)
            .SC_FIELD(spoilers)
            .SC_FIELD(skoopers)
            .SC_FIELD(numberPlates)
            .SC_OP(InitializeVehicle)
            .SC_OP(ReadCustomizationData);
    }

  private:
    bool tuned_ = false;
};

}  // namespace sc
