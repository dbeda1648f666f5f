/*
 * Checks how VehicleProprties tunes a car when the engine first runs it, and that the DriveDemo
 * scene shows and follows the car index held in the store. The tuning tests build a car in a bare
 * scene through MakeCar, tick the engine so the component acts, then compare the controller, body
 * and settings with expected values. The DriveDemo test loads the real scene instead, once for
 * each saved index. Both kinds share one engine, whose device and store services are the fixture's
 * own, so a test steers them by writing a platform code or a save key.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "customization/DriveDemoCars.h"
#include "customization/VehicleProprties.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/store/SaveStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleSettings.h"
#include "profile/SaveKeys.h"
#include "tests/TestRegistry.h"

namespace sc {
namespace {

class VehicleProprtiesTest : public ::testing::Test {
  protected:
    VehicleProprtiesTest() {
        // The log is shared by the whole process, so messages from earlier tests are dropped
        // first.
        Log::Clear();
        engine.services().device = &device;
        engine.services().store = store.get();
    }
    Engine engine{test::TestRegistry(), [] {
                      Engine::Options o;
                      o.assets = STUNTCITY_SOURCE_ASSETS;
                      o.seed = 5;
                      return o;
                  }()};
    Device device;
    std::unique_ptr<SaveStore> store = SaveStore::InMemory();
    Scene& scene = engine.CreateScene("Cars");
    // Null until MakeCar runs, and then pointing at the latest car only.
    GameObject* car = nullptr;
    CarController* cc = nullptr;
    Rigidbody* rb = nullptr;
    VehicleProprties* vp = nullptr;
    MeshRenderer* body = nullptr;

    // A car whose controller was set up with values the tuning must all replace.
    void MakeCar(int maxSpeed, VehicleSettings* settings = nullptr) {
        car = &scene.CreateRoot("Car");
        car->SetActive(false);  // wakes with its fields set, as from scene data
        rb = &car->AddComponent<Rigidbody>();
        rb->mass = 950;
        cc = &car->AddComponent<CarController>();
        // Each starting value differs from the one the tuning test expects, so a skipped field
        // shows up. That is why ABS starts false while ESP, TCS and useDamage start true.
        cc->maxSpeed = 99;
        cc->brakeTorque = 1;
        cc->downForce = 2;
        cc->antiRollRearStiffness = cc->antiRollFrontStiffness = 3;
        cc->steerAngle = cc->highSpeedSteerAngle = 45;
        cc->highSpeedSteerAngleAtSpeed = 4;
        cc->ESP = cc->TCS = cc->useDamage = true;
        cc->ABS = false;
        cc->maxEngineTorque = 5;
        cc->maxEngineTorqueAtRPM = 6;
        cc->minEngineRPM = 7;
        cc->maxEngineRPM = 8;
        body = &car->AddChild("Body").AddComponent<MeshRenderer>();
        body->color = {1, 0, 0, 1};
        vp = &car->AddComponent<VehicleProprties>();
        vp->maxSpeed = maxSpeed;
        vp->BodyPaint.Reset(body);
        vp->DefaultColor = {0.2f, 0.4f, 0.6f, 1};
        // Null here means the car names no settings of its own; the end of the touch control test
        // relies on that.
        vp->controllerSettings.Reset(settings);
        car->SetActive(true);
    }
    // Reads a field by its registered name and returns its serialized text, so one table can hold
    // numbers and booleans alike: a speed of 280 compares as "280.0", a flag as "false". The name
    // must be registered, since the lookup result is used unchecked.
    std::string Field(const Component& c, const char* name) {
        return engine.registry().OfInstance(c)->FindField(name)->write(c).dump();
    }
};

TEST_F(VehicleProprtiesTest, TuningReplacesTheControllersSetUpBeforeTheFirstFrame) {
    MakeCar(280);
    engine.Tick(1.0 / 60);
    // MakeCar leaves both references unset, so the component has to find its neighbours on the
    // same object itself.
    EXPECT_EQ(vp->carController.get(), cc);
    EXPECT_EQ(vp->playerBody.get(), rb);
    EXPECT_EQ(rb->mass, 1800);
    const std::pair<const char*, const char*> table[] = {
        {"maxSpeed", "280.0"},
        {"brakeTorque", "15000.0"},
        {"downForce", "50.0"},
        {"antiRollRearStiffness", "1000.0"},
        {"steerAngle", "20.0"},
        {"highSpeedSteerAngle", "10.0"},
        {"highSpeedSteerAngleAtSpeed", "200.0"},
        {"antiRollFrontStiffness", "1000.0"},
        {"ESP", "false"},
        {"ABS", "true"},
        {"TCS", "false"},
        {"maxEngineTorque", "1300.0"},
        {"maxEngineTorqueAtRPM", "4500.0"},
        {"minEngineRPM", "1000.0"},
        {"maxEngineRPM", "7000.0"},
        {"useDamage", "false"},
    };
    for (auto [name, value] : table) EXPECT_EQ(Field(*cc, name), value) << name;
}

TEST_F(VehicleProprtiesTest, TouchControlsGoOnOnlyOnAndroidAndTheMacPlayer) {
    struct Case {
        int platform;
        bool before, after;
    };
    // Codes 11 and 1 turn the flag from off to on. Codes 0 and 2 with the flag already on show
    // that other platforms leave it as it was instead of clearing it.
    const Case cases[] = {{0, false, false}, {0, true, true},   {11, false, true},
                          {1, false, true},  {8, false, false}, {2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        device.platformCode = c.platform;
        GameObject& s = scene.CreateRoot("VehicleSettings");
        auto& settings = s.AddComponent<VehicleSettings>();
        settings.mobileController = c.before;
        engine.Activate(s);
        MakeCar(350, &settings);
        engine.Tick(1.0 / 60);
        EXPECT_EQ(settings.mobileController, c.after);
        // Car and settings both go before the next round, so that the last part, where the car
        // names no settings, has just one VehicleSettings to find.
        engine.Destroy(*car);
        engine.Destroy(s);
        engine.Tick(1.0 / 60);
    }
    // With no settings named, the run's own are the ones turned on.
    device.platformCode = 11;
    GameObject& s = scene.CreateRoot("VehicleSettings");
    auto& settings = s.AddComponent<VehicleSettings>();
    engine.Activate(s);
    MakeCar(350);
    engine.Tick(1.0 / 60);
    EXPECT_TRUE(settings.mobileController);
}

// The look it gets back on each enabling is the managers' (CustomizationTest).
TEST_F(VehicleProprtiesTest, ACarEnabledAgainKeepsItsTuning) {
    MakeCar(280);
    engine.Tick(1.0 / 60);
    // Changed since: a boost pick-up, a heavier load.
    cc->maxSpeed = 123;
    rb->mass = 2500;
    car->SetActive(false);
    engine.Tick(1.0 / 60);
    car->SetActive(true);
    engine.Tick(1.0 / 60);
    // Even a direct call after the re-enabling must leave 123 and 2500 alone, not bring back 280
    // and 1800.
    vp->InitializeVehicle();
    EXPECT_EQ(cc->maxSpeed, 123);
    EXPECT_EQ(rb->mass, 2500);
}

// The test track drives the car the garage selected, from the real scene.
TEST_F(VehicleProprtiesTest, DriveDemoDrivesTheSelectedCarAndCarZeroForAnIndexWithNoCar) {
    Physics physics{engine};
    const char* names[] = {"Hatchback", "Saloon", "Coupe", "Pickup", "Muscle", "Van"};
    struct Case {
        int saved;  // -100: nothing saved
        int driven;
        bool logged;
    };
    // The six cars have indices 0 to 5, so 6 is one past the end and -1 one before the start; both
    // fall back to car 0 and log it. A missing key also gives car 0, but silently.
    for (Case c : {Case{3, 3, false}, Case{5, 5, false}, Case{-100, 0, false}, Case{6, 0, true},
                   Case{-1, 0, true}}) {
        SCOPED_TRACE(c.saved);
        // Without this the message logged for index 6 would still be there in later rounds and
        // hide a missing one for -1.
        Log::Clear();
        // The store lives through all rounds, so the 5 written in the round before must be erased
        // to get a missing key.
        if (c.saved == -100)
            store->Erase(keys::SelectedCar);
        else
            store->WriteInt(keys::SelectedCar, c.saved);
        engine.LoadScene("DriveDemo");
        engine.Tick(0);
        engine.Tick(1.0 / 60);
        auto* picker = engine.FindComponent<DriveDemoCars>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->carindex, c.driven);
        for (int i = 0; i < 6; ++i) {
            GameObject* o = engine.Find(std::string("Cars/") + names[i]);
            ASSERT_NE(o, nullptr);
            // Exactly one car may be active, so the other five are checked as well.
            EXPECT_EQ(o->activeSelf(), i == c.driven) << names[i];
        }
        auto* cam = engine.FindComponent<FollowCamera>();
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->target.get(), engine.Find(std::string("Cars/") + names[c.driven]));
        EXPECT_EQ(Log::Contains("no car at SelectedCar"), c.logged);
    }
}

}  // namespace
}  // namespace sc
