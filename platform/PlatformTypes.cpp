/*
 * Binds platform component classes to the text names they are registered under, all through one
 * function that fills the registry it is given. Each name is a string literal separate from its
 * C++ class, so renaming a class leaves the registered name as it was, and changing the string
 * changes the name even though the code still compiles.
 */
#include "platform/ads/AppOpenAd.h"
#include "platform/audio/Audio.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/Dashboard.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleSettings.h"

namespace sc {

void RegisterPlatformTypes(Registry& r) {
    r.Add<Canvas>("Canvas");
    r.Add<RectTransform>("RectTransform");
    r.Add<Text>("Text");
    r.Add<Image>("Image");
    r.Add<RawImage>("RawImage");
    r.Add<Slider>("Slider");
    r.Add<Button>("Button");
    r.Add<AppOpenAd>("AppOpenAd");
    r.Add<AudioSource>("AudioSource");
    r.Add<AudioListener>("AudioListener");
    r.Add<MeshRenderer>("MeshRenderer");
    r.Add<Camera>("Camera");
    r.Add<Light>("Light");
    r.Add<Rigidbody>("Rigidbody");
    r.Add<BoxCollider>("BoxCollider");
    r.Add<SphereCollider>("SphereCollider");
    r.Add<CapsuleCollider>("CapsuleCollider");
    r.Add<ShapeCollider>("ShapeCollider");
    r.Add<CarController>("CarController");
    r.Add<VehicleSettings>("VehicleSettings");
    r.Add<FollowCamera>("FollowCamera");
    r.Add<Dashboard>("Dashboard");
    // Further types come from these two functions, which receive the same registry.
    RegisterAdsTypes(r);
    RegisterUiExtraTypes(r);
}

}  // namespace sc
