#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/Dashboard.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleSettings.h"
#include "tests/TestRegistry.h"

namespace sc {
namespace {

// The demo car prefab (the game's tuning) on a big flat field, driven by the player's input.
class VehicleTest : public ::testing::Test {
  protected:
    Engine engine{sc::test::TestRegistry(), [] {
                      Engine::Options o;
                      o.assets = STUNTCITY_SOURCE_ASSETS;
                      o.seed = 3;
                      return o;
                  }()};
    Physics physics{engine};
    Scene& scene = engine.CreateScene("Drive");
    GameObject* car = nullptr;
    GameObject* ground = nullptr;
    CarController* cc = nullptr;
    Rigidbody* rb = nullptr;

    void SetUp() override { Log::Clear(); }
    void TearDown() override { EXPECT_FALSE(Log::Contains("failed")); }

    GameObject& Ground(float slopeDegrees = 0) {
        GameObject& g = scene.CreateRoot("Ground");
        g.transform().SetLocalScale({2000, 1, 2000});
        g.transform().SetLocalRotation(
            glm::angleAxis(glm::radians(slopeDegrees), glm::vec3(1, 0, 0)));
        g.AddComponent<ShapeCollider>().shape = geometry::Shape::Plane;
        ground = &g;
        return g;
    }
    // Places the car on the ground (at height `y` above the origin) and lets it settle.
    void SpawnCar(glm::vec3 at = {0, 0.55f, 0}, glm::quat rot = {1, 0, 0, 0},
                  const std::string& prefab = "Cars/DemoCar") {
        std::string error;
        car = engine.Instantiate(prefab, scene, &error);
        ASSERT_NE(car, nullptr) << error;
        car->transform().SetLocalPosition(at);
        car->transform().SetLocalRotation(rot);
        cc = car->GetComponent<CarController>();
        rb = car->GetComponent<Rigidbody>();
        ASSERT_TRUE(cc && rb);
        Run(1.5);
        ASSERT_TRUE(cc->IsGrounded());
    }
    // Clears the field for the next case of a table.
    void Clear() {
        if (car) engine.Destroy(*car);
        if (ground) engine.Destroy(*ground);
        car = ground = nullptr;
        engine.input.driving = {};
        Run(0.05);
    }
    void Drive(float throttle, float brake = 0, float steer = 0, bool handbrake = false) {
        engine.input.driving = {throttle, brake, steer, false, handbrake};
    }
    void Run(double seconds) {
        int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) engine.Tick(1.0 / 60);
    }
    float Yaw() const {
        glm::vec3 f = car->transform().forward();
        return std::atan2(f.x, f.z);
    }
};

TEST_F(VehicleTest, FullThrottleReachesASensibleSpeedAndNeverPassesMaxSpeed) {
    Ground();
    SpawnCar();
    Drive(1);
    Run(5);
    EXPECT_GT(cc->speed, 60);
    EXPECT_LT(cc->speed, 120);
    EXPECT_GT(cc->engineRPM, cc->minEngineRPM);
    EXPECT_TRUE(cc->IsGrounded());
    // A cap well below what the car reaches: it holds there.
    Clear();
    Ground();
    SpawnCar();
    cc->maxSpeed = 90;
    Drive(1);
    float fastest = 0;
    for (int i = 0; i < 900; ++i) {
        engine.Tick(1.0 / 60);
        fastest = std::max(fastest, cc->speed);
    }
    EXPECT_LT(fastest, 91);
    EXPECT_GT(cc->speed, 85);
}

TEST_F(VehicleTest, BrakingFrom100StopsAtItsTunedDistanceAndAPartialPedalStopsLonger) {
    struct Stop {
        float distance, sideways, yaw;
    };
    auto stop = [&](float pedal) {
        Clear();
        Ground();
        SpawnCar();
        Drive(1);
        while (cc->speed < 100) engine.Tick(1.0 / 60);
        glm::vec3 from = car->transform().position();
        Drive(0, pedal);
        for (int frames = 0; cc->ForwardSpeed() > 0.1f && frames < 1200; ++frames)
            engine.Tick(1.0 / 60);
        return Stop{glm::distance(from, car->transform().position()),
                    std::abs(car->transform().position().x), std::abs(Yaw())};
    };
    // The full pedal's stop is set by the tuned brake torque and the tyres' grip (29.6 m).
    Stop full = stop(1);
    EXPECT_NEAR(full.distance, 29.6f, 3.0f);
    EXPECT_LT(full.sideways, 1.0f);
    EXPECT_LT(full.yaw, glm::radians(5.0f));
    Stop partial = stop(0.3f);
    EXPECT_GT(partial.distance, full.distance * 1.3f);
    EXPECT_LT(partial.sideways, 1.0f);
}

TEST_F(VehicleTest, BrakeAtAStandstillReverses) {
    Ground();
    SpawnCar();
    Drive(0, 1);
    Run(3);
    EXPECT_TRUE(cc->reversing);
    EXPECT_LT(cc->ForwardSpeed(), -3);
    EXPECT_LE(cc->speed, cc->maxReverseSpeed + 1);
    Drive(1);  // the throttle brakes a reversing car, then drives it forward
    Run(3);
    EXPECT_FALSE(cc->reversing);
    EXPECT_GT(cc->ForwardSpeed(), 3);
}

// A respawn freezes the car (its body kinematic), moves it and lets it go; a road recovery moves
// it as it drives. Either way the car starts over: no speed it had, no reversing, no wheel spin,
// the engine back at idle, however it was going when it was caught.
TEST_F(VehicleTest, AFrozenOrTeleportedCarForgetsHowItWasMoving) {
    for (bool frozen : {true, false}) {
        SCOPED_TRACE(frozen ? "frozen, moved, released" : "moved while driving");
        Clear();
        Ground();
        SpawnCar();
        cc->tyreGrip = 0.5f;  // the reverse gear spins the driven wheels on this
        Drive(0, 1);
        Run(1.5);
        ASSERT_TRUE(cc->reversing);
        ASSERT_LT(cc->ForwardSpeed(), -2);
        ASSERT_GT(std::max(cc->WheelSlip(2), cc->WheelSlip(3)), 0.2f);
        if (frozen) {
            rb->isKinematic = true;
            Run(0.5);  // the fail panel is up, the player still holding the pedal
            EXPECT_LT(glm::length(rb->velocity()), 1e-3f);
        }
        Drive(0);
        car->transform().SetPosition({40, 0.55f, 40});
        car->transform().SetRotation(glm::quat(1, 0, 0, 0));
        if (frozen) rb->isKinematic = false;
        engine.Tick(1.0 / 60);
        EXPECT_FALSE(cc->reversing);
        for (int i = 0; i < cc->WheelCount(); ++i) EXPECT_LT(cc->WheelSlip(i), 0.05f) << i;
        EXPECT_LT(cc->engineRPM, cc->minEngineRPM + 100);
        if (frozen) {
            EXPECT_LT(glm::length(rb->velocity()), 0.3f);
            EXPECT_LT(glm::length(rb->angularVelocity()), 0.05f);
            Run(2);
            EXPECT_LT(glm::distance(car->transform().position(), glm::vec3(40, 0.55f, 40)), 0.1f);
        }
    }
}

TEST_F(VehicleTest, ParkedCarNeitherCreepsNorJitters) {
    struct Case {
        const char* name;
        float slope;
        bool handbrake;
    };
    for (Case c : {Case{"flat, no input", 0, false}, Case{"5 degrees, handbrake", 5, true},
                   Case{"5 degrees, no input", 5, false}}) {
        SCOPED_TRACE(c.name);
        Clear();
        Ground(c.slope);
        // Rest on the slope's surface: the plane turns about x through the origin.
        glm::quat tilt = glm::angleAxis(glm::radians(c.slope), glm::vec3(1, 0, 0));
        SpawnCar(tilt * glm::vec3(0, 0.55f, 0), tilt);
        Drive(0, 0, 0, c.handbrake);
        Run(1);
        glm::vec3 start = car->transform().position();
        glm::vec3 last = start;
        float biggestStep = 0;
        for (int i = 0; i < 600; ++i) {
            engine.Tick(1.0 / 60);
            glm::vec3 p = car->transform().position();
            biggestStep = std::max(biggestStep, glm::distance(p, last));
            last = p;
        }
        EXPECT_LT(glm::distance(start, last), 0.03f);
        EXPECT_LT(biggestStep, 0.002f);
        EXPECT_TRUE(cc->IsGrounded());
    }
}

TEST_F(VehicleTest, SteeringLeftTurnsLeftAndRightTurnsRight) {
    for (float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer);
        Clear();
        Ground();
        SpawnCar();
        Drive(0.6f);
        Run(2);
        Drive(0.6f, 0, steer);
        Run(1.5);
        // The driver's right, looking along +z with +y above, is +x.
        float sideways = car->transform().position().x;
        if (steer > 0) {
            EXPECT_GT(sideways, 2);
            EXPECT_GT(Yaw(), 0.3f);  // heading swung toward +x
        } else {
            EXPECT_LT(sideways, -2);
            EXPECT_LT(Yaw(), -0.3f);
        }
        EXPECT_TRUE(cc->IsGrounded());
    }
}

TEST_F(VehicleTest, EngineOffGivesNoDriveButBrakesStillWork) {
    Ground();
    SpawnCar();
    cc->engineRunning = false;
    Drive(1);
    Run(3);
    EXPECT_LT(cc->speed, 0.5f);
    EXPECT_LT(cc->engineRPM, 1);
    cc->engineRunning = true;
    Run(2);
    EXPECT_GT(cc->speed, 10);
}

TEST_F(VehicleTest, CodeDrivesTheCarWhenThePlayerHasNoControl) {
    Ground();
    SpawnCar();
    cc->canControl = false;
    Drive(0, 1);  // the player's input is ignored
    cc->throttleInput = 1;
    cc->boostInput = 1;
    Run(3);
    EXPECT_FALSE(cc->reversing);
    float boosted = cc->speed;
    EXPECT_GT(boosted, 20);
    EXPECT_EQ(cc->throttleInput, 1);  // not overwritten by the player's input
}

TEST_F(VehicleTest, BoostPullsHarder) {
    Ground();
    SpawnCar();
    Drive(1);
    Run(3);
    float plain = cc->speed;
    Clear();
    Ground();
    SpawnCar();
    engine.input.driving = {1, 0, 0, true, false};
    Run(3);
    EXPECT_GT(cc->speed, plain * 1.2f);
}

TEST_F(VehicleTest, DrawnWheelsFollowSuspensionSteeringAndRoll) {
    Ground();
    SpawnCar();
    GameObject* fl = car->Find("WheelFL");
    GameObject* rl = car->Find("WheelRL");
    ASSERT_TRUE(fl && rl);
    // Settled: loaded wheels sit near where the data drew them, never below the road.
    glm::vec3 flRest = fl->transform().localPosition();
    EXPECT_NEAR(flRest.y, -0.15f, 0.05f);
    EXPECT_NEAR(fl->transform().position().y, cc->wheelRadius, 0.03f);
    // Dropped from a height, the wheels hang down at full extension while airborne.
    car->transform().SetLocalPosition({0, 3, 0});
    cc->ResetMotion();
    engine.Tick(1.0 / 60);
    engine.Tick(1.0 / 60);
    EXPECT_LT(fl->transform().localPosition().y, flRest.y - 0.04f);
    Run(2);
    EXPECT_NEAR(fl->transform().localPosition().y, flRest.y, 0.02f);
    // Steering turns the front wheel, not the rear; rolling turns both about their axle.
    Drive(0.3f, 0, -1);
    Run(0.5);
    glm::vec3 flAxle = fl->transform().localRotation() * glm::vec3(1, 0, 0);
    glm::vec3 rlAxle = rl->transform().localRotation() * glm::vec3(1, 0, 0);
    EXPECT_GT(std::abs(flAxle.z), 0.2f);
    EXPECT_LT(std::abs(rlAxle.z), 1e-3f);
    glm::vec3 spoke = rl->transform().localRotation() * glm::vec3(0, 1, 0);
    EXPECT_LT(spoke.y, 0.999f);
}

TEST_F(VehicleTest, DashboardShowsTheBodysSpeed) {
    Ground();
    SpawnCar();
    GameObject& d = scene.CreateRoot("Dashboard");
    auto& dash = d.AddComponent<Dashboard>();
    engine.Activate(d);
    Drive(1);
    Run(2);
    EXPECT_EQ(dash.CurrentCar(), cc);
    EXPECT_NEAR(dash.KMH, glm::length(rb->velocity()) * 3.6f, 0.01f);
    EXPECT_GT(dash.KMH, 20);
    EXPECT_NEAR(dash.KMH, cc->speed, 3);
    EXPECT_EQ(dash.gear, "D");
}

TEST_F(VehicleTest, FollowCameraSitsBehindAndAboveAndMovesSmoothly) {
    Ground();
    SpawnCar({0, 0.55f, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    GameObject& camObj = scene.CreateRoot("Main Camera");
    auto& cam = camObj.AddComponent<FollowCamera>();
    cam.SetTarget(*car);
    engine.Activate(camObj);
    Drive(1, 0, -0.5f);
    glm::vec3 lastCam{0}, lastCar{0};
    float worstExcess = 0;
    // Uneven frames against the 50 Hz physics: the drawn pose must still move evenly.
    for (int i = 0; i < 300; ++i) {
        engine.Tick(i % 3 == 0 ? 1.0 / 45 : 1.0 / 75);
        glm::vec3 c = camObj.transform().position();
        glm::vec3 drawnCar(Physics::RenderMatrix(*car)[3]);
        if (i > 0) {
            float camStep = glm::distance(c, lastCam);
            float carStep = glm::distance(drawnCar, lastCar);
            worstExcess = std::max(worstExcess, camStep - carStep * 1.5f - 0.02f);
        }
        lastCam = c;
        lastCar = drawnCar;
    }
    EXPECT_LE(worstExcess, 0);
    Drive(0, 1);
    while (cc->ForwardSpeed() > 0.5f) engine.Tick(1.0 / 60);
    Drive(0);
    Run(3);
    glm::vec3 toCam = camObj.transform().position() - car->transform().position();
    EXPECT_LT(glm::dot(toCam, car->transform().forward()), -4);
    EXPECT_GT(toCam.y, 1.5f);
    // Looking at the car.
    EXPECT_GT(glm::dot(camObj.transform().forward(), glm::normalize(-toCam)), 0.95f);
}

TEST_F(VehicleTest, TouchPedalsDriveTheCarWhenMobileControlsAreOn) {
    Ground();
    GameObject& s = scene.CreateRoot("VehicleSettings");
    auto& settings = s.AddComponent<VehicleSettings>();
    engine.Activate(s);
    SpawnCar();
    render::Rect window{0, 0, 1280, 720};
    glm::vec2 gas{1280 - 60, 720 - 100};
    ASSERT_EQ(settings.ControlAt(gas, window, 1), VehicleSettings::Control::Gas);
    engine.input.pointer = gas;
    engine.input.SetButton(0, true);
    Run(2);
    EXPECT_LT(cc->speed, 0.5f);  // off: the pedals are not read
    settings.mobileController = true;
    Run(2);
    EXPECT_GT(cc->speed, 15);
    EXPECT_EQ(cc->throttleInput, 1);
    engine.input.SetButton(0, false);
}

// Fingers on a touch screen hold several controls at once; each control reads whoever is on it.
TEST_F(VehicleTest, EveryFingerOnTheTouchControlsCountsAtOnce) {
    GameObject& s = scene.CreateRoot("VehicleSettings");
    auto& settings = s.AddComponent<VehicleSettings>();
    settings.mobileController = true;
    engine.Activate(s);
    using C = VehicleSettings::Control;
    const render::Rect window{0, 0, 1280, 720};
    auto at = [&](C c) {
        const render::Rect r = settings.ControlRect(c);
        return glm::vec2(r.x + r.w / 2, r.y + r.h / 2);
    };
    struct Case {
        std::vector<C> fingers;
        float throttle, brake, steer;
        bool boost, handbrake;
    } cases[] = {
        {{C::Gas, C::Right}, 1, 0, 1, false, false},
        {{C::Left, C::Brake}, 0, 1, -1, false, false},
        {{C::Gas, C::Boost, C::Left}, 1, 0, -1, true, false},
        {{C::Left, C::Right}, 0, 0, 0, false, false},  // both arrows cancel out
        {{C::Handbrake}, 0, 0, 0, false, true},
        {{}, 0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fingers.size() << " fingers");
        engine.input.fingers.clear();
        for (C f : c.fingers) {
            ASSERT_EQ(settings.ControlAt(at(f), window, 1), f);
            engine.input.fingers.push_back(at(f));
        }
        settings.Update();
        EXPECT_EQ(settings.touch.throttle, c.throttle);
        EXPECT_EQ(settings.touch.brake, c.brake);
        EXPECT_EQ(settings.touch.steer, c.steer);
        EXPECT_EQ(settings.touch.boost, c.boost);
        EXPECT_EQ(settings.touch.handbrake, c.handbrake);
    }
}

TEST_F(VehicleTest, KnockingBoxesOverCostsPowerOnlyWithTheDamageModelOn) {
    for (bool damageModel : {false, true}) {
        SCOPED_TRACE(damageModel);
        Clear();
        Ground();
        SpawnCar();
        cc->useDamage = damageModel;
        GameObject& wall = scene.CreateRoot("Wall");
        wall.transform().SetLocalPosition({0, 1, 30});
        wall.AddComponent<BoxCollider>().size = {10, 2, 1};
        Drive(1);
        Run(4);
        if (damageModel)
            EXPECT_GT(cc->damage, 0.05f);
        else
            EXPECT_EQ(cc->damage, 0);
        EXPECT_LT(car->transform().position().z, 30);
        engine.Destroy(wall);
    }
}

// Grass and sand cost more to roll on and grip less than the road: the same car on the same
// throttle is slower there, and coasting it loses speed at the rate its surface's rolling
// resistance says (that share of g more than on asphalt).
TEST_F(VehicleTest, GrassAndSandSlowTheCarAsTheirRollingResistanceSays) {
    struct Case {
        const char* name;
        float grip, rolling;
        float launched = 0, coastDecel = 0;  // km/h after 5 s; m/s² from 60 km/h
    };
    Case cases[] = {{"asphalt", 1, 0.012f},
                    {"pavement", 0.95f, 0.018f},
                    {"grass", 0.7f, 0.08f},
                    {"sand", 0.55f, 0.15f}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        Collider* surface = Ground().GetComponent<Collider>();
        surface->grip = c.grip;
        surface->rollingResistance = c.rolling;
        SpawnCar();
        Drive(1);
        Run(5);
        c.launched = cc->speed;
        while (cc->speed < 60 && car->transform().position().z < 900) engine.Tick(1.0 / 60);
        ASSERT_GE(cc->speed, 60);
        Drive(0);
        Run(0.5);  // the revs and the suspension settle off the throttle
        const float from = cc->ForwardSpeed();
        Run(2);
        c.coastDecel = (from - cc->ForwardSpeed()) / 2;
        for (int i = 0; i < cc->WheelCount(); ++i) {
            EXPECT_EQ(cc->WheelRollingResistance(i), c.rolling) << "wheel " << i;
            EXPECT_EQ(cc->WheelSurfaceGrip(i), c.grip) << "wheel " << i;
        }
    }
    const Case& road = cases[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float extra = (c.rolling - road.rolling) * 9.81f;
        EXPECT_NEAR(c.coastDecel - road.coastDecel, extra, 0.15f + 0.1f * extra);
        if (&c != &road) {
            EXPECT_LT(c.launched, road.launched - 0.5f) << road.launched;
        }
    }
    EXPECT_LT(cases[3].launched, cases[2].launched);
    EXPECT_LT(cases[2].launched, cases[1].launched);
}

// Cones are light bodies: driven through, they fly off or fall over and the car barely notices.
TEST_F(VehicleTest, ACarThroughAConeKeepsMostOfItsSpeed) {
    Ground();
    SpawnCar();
    std::string error;
    GameObject* cone = engine.Instantiate("Parking/Cone", scene, &error);
    ASSERT_NE(cone, nullptr) << error;
    cone->transform().SetLocalPosition({0.3f, 0, 40});
    Run(0.5);
    cc->TCS = true;
    cc->useDamage = true;
    Drive(1);
    while (cc->speed < 40) engine.Tick(1.0 / 60);
    Drive(0);  // coasting: what the cone takes shows
    while (car->transform().position().z < 36) engine.Tick(1.0 / 60);
    const float before = cc->speed;
    Run(1);
    const float after = cc->speed;
    EXPECT_GT(car->transform().position().z, 45);
    EXPECT_GT(after, before * 0.85f) << before << " km/h before the cone, " << after << " after";
    EXPECT_LT(cc->damage, 0.01f);  // a hit on a wall at this speed costs a fifth
    // Knocked away and over.
    EXPECT_GT(glm::distance(cone->transform().position(), glm::vec3(0.3f, 0, 40)), 1.0f);
    EXPECT_LT(glm::dot(cone->transform().up(), glm::vec3(0, 1, 0)), 0.9f);
}

// Each hard hit adds to the damage, up to its cap, and a damaged engine pulls less.
TEST_F(VehicleTest, DamageGrowsWithEachHitStopsAtItsCapAndCostsDrive) {
    Ground();
    SpawnCar();
    cc->useDamage = true;
    GameObject& wall = scene.CreateRoot("Wall");
    wall.transform().SetLocalPosition({0, 1, 25});
    wall.AddComponent<BoxCollider>().size = {10, 2, 1};
    // Backs off 20 m from the wall, then drives into it again.
    auto ram = [&] {
        Drive(0, 1);
        while (car->transform().position().z > 5) engine.Tick(1.0 / 60);
        Drive(0, 0, 0, true);
        while (std::abs(cc->ForwardSpeed()) > 0.2f) engine.Tick(1.0 / 60);
        Drive(1);
        while (car->transform().position().z < 21) engine.Tick(1.0 / 60);
        Run(1);
        return cc->damage;
    };
    const float first = ram();
    ASSERT_GT(first, 0.05f);
    const float second = ram();
    EXPECT_GT(second, first + 0.02f);
    for (int i = 0; i < 12 && cc->damage < 1; ++i) ram();
    EXPECT_EQ(cc->damage, 1.0f);
    ram();
    EXPECT_EQ(cc->damage, 1.0f);
    engine.Destroy(wall);

    // The same launch, whole and wrecked.
    auto launch = [&](float damage) {
        Drive(0, 1);
        while (cc->ForwardSpeed() > 0.1f) engine.Tick(1.0 / 60);
        Drive(0);
        car->transform().SetPosition({0, 0.55f, 0});
        car->transform().SetRotation(glm::quat(1, 0, 0, 0));
        Run(1.5);
        cc->damage = damage;
        Drive(1);
        Run(4);
        return cc->speed;
    };
    const float whole = launch(0), wrecked = launch(1);
    EXPECT_LT(wrecked, whole * 0.85f) << whole << " km/h whole, " << wrecked << " wrecked";
    EXPECT_GT(wrecked, whole * 0.4f);
}

}  // namespace
}  // namespace sc

namespace sc {
namespace {

// The game's six cars, in garage order, each tuned by its own VehicleProprties and driven by
// the player's input alone.
TEST_F(VehicleTest, EveryCarDrivesStopsRestsAndCornersPlausibly) {
    struct Car {
        const char* prefab;
        float maxSpeed;
    };
    const Car cars[] = {{"Cars/Hatchback", 350}, {"Cars/Saloon", 350}, {"Cars/Coupe", 350},
                        {"Cars/Pickup", 300},    {"Cars/Muscle", 380}, {"Cars/Van", 260}};
    for (const Car& c : cars) {
        SCOPED_TRACE(c.prefab);
        auto spawn = [&](float slope = 0) {
            Clear();
            Ground(slope);
            glm::quat tilt = glm::angleAxis(glm::radians(slope), glm::vec3(1, 0, 0));
            SpawnCar(tilt * glm::vec3(0, 0.55f, 0), tilt, c.prefab);
        };

        // Full throttle for 5 s from rest: quick, and well short of the top speed.
        spawn();
        EXPECT_EQ(cc->maxSpeed, c.maxSpeed);
        EXPECT_EQ(rb->mass, 1800);
        Drive(1);
        Run(5);
        EXPECT_GT(cc->speed, 75);
        EXPECT_LT(cc->speed, std::min(140.0f, c.maxSpeed * 0.6f));
        EXPECT_TRUE(cc->IsGrounded());

        // From 100 km/h the full brake stops it where the tyres' grip allows.
        while (cc->ForwardSpeed() * 3.6f < 100) engine.Tick(1.0 / 60);
        Drive(0, 1);
        while (cc->ForwardSpeed() * 3.6f > 100) engine.Tick(1.0 / 60);
        glm::vec3 from = car->transform().position();
        for (int i = 0; cc->ForwardSpeed() > 0.1f && i < 600; ++i) engine.Tick(1.0 / 60);
        float stop = glm::distance(from, car->transform().position());
        EXPECT_GT(stop, 24);
        EXPECT_LT(stop, 36);

        // Left alone for 10 s it stays put, on the flat and on a 5 degree slope.
        for (float slope : {0.0f, 5.0f}) {
            SCOPED_TRACE(slope);
            spawn(slope);
            Drive(0);
            glm::vec3 at = car->transform().position();
            Run(10);
            EXPECT_LT(glm::distance(at, car->transform().position()), 0.01f);
        }

        // Full lock at 60 km/h: it turns round without rolling over or lifting its wheels off.
        spawn();
        Drive(1);
        while (cc->speed < 60) engine.Tick(1.0 / 60);
        Drive(0.3f, 0, 1);
        float lowestUp = 1;
        float turned = 0, lastYaw = Yaw();
        for (int i = 0; i < 240; ++i) {
            engine.Tick(1.0 / 60);
            lowestUp = std::min(lowestUp, car->transform().up().y);
            turned += std::remainder(Yaw() - lastYaw, 2 * 3.14159265f);
            lastYaw = Yaw();
        }
        EXPECT_GT(lowestUp, 0.9f);
        EXPECT_GT(turned, 2.0f);
        EXPECT_TRUE(cc->IsGrounded());
    }
}

// Traction control: boosting a van from rest spins its rear tyres, and the switch stops that.
TEST_F(VehicleTest, TractionControlKeepsTheDrivenWheelsFromSpinning) {
    float spin[2], speed[2];
    for (bool tcs : {false, true}) {
        Clear();
        Ground();
        SpawnCar({0, 0.55f, 0}, {1, 0, 0, 0}, "Cars/Van");
        cc->TCS = tcs;
        engine.input.driving = {1, 0, 0, true, false};
        float most = 0;
        for (int i = 0; i < 180; ++i) {
            engine.Tick(1.0 / 60);
            most = std::max({most, cc->WheelSlip(2), cc->WheelSlip(3)});
        }
        spin[tcs] = most;
        speed[tcs] = cc->speed;
    }
    EXPECT_GT(spin[false], 0.5f);
    EXPECT_LT(spin[true], 0.1f);
    EXPECT_GT(speed[true], speed[false]);  // spinning tyres pull less
}

// The stability program: a handbrake flick into a sharp turn at 100 km/h and a counter-steer
// spin the car round; with ESP it brakes the outer front wheel and comes out close to straight.
TEST_F(VehicleTest, StabilityProgramBrakesAWheelAgainstASpin) {
    float peakYaw[2], heading[2];
    bool braked[2] = {false, false};
    for (bool esp : {false, true}) {
        Clear();
        Ground();
        SpawnCar();
        cc->ESP = esp;
        Drive(1);
        while (cc->speed < 100) engine.Tick(1.0 / 60);
        float peak = 0;
        for (int i = 0; i < 150; ++i) {
            float steer = i < 30 ? 1.0f : i < 60 ? -1.0f : 0.0f;
            engine.input.driving = {i < 60 ? 1.0f : 0.3f, 0, steer, false, i < 20};
            engine.Tick(1.0 / 60);
            peak = std::max(peak, std::abs(rb->angularVelocity().y));
            braked[esp] = braked[esp] || cc->EspBrakeForce(0) > 0;  // front left: outside
        }
        peakYaw[esp] = peak;
        heading[esp] = std::abs(Yaw());
    }
    EXPECT_FALSE(braked[false]);
    EXPECT_TRUE(braked[true]);
    EXPECT_LT(peakYaw[true], peakYaw[false] - 0.15f);
    EXPECT_GT(heading[false], 2.5f);  // spun round
    EXPECT_LT(heading[true], heading[false] * 0.7f);
}

// ABS: braking hard with the wheel turned, the car still steers; locked wheels plough on.
TEST_F(VehicleTest, AntiLockBrakesKeepTheCarSteeringUnderFullBrake) {
    float sideways[2];
    for (bool abs : {false, true}) {
        Clear();
        Ground();
        SpawnCar();
        cc->ABS = abs;
        Drive(1);
        while (cc->speed < 100) engine.Tick(1.0 / 60);
        float x = car->transform().position().x;
        Drive(0, 1, 1);
        for (int i = 0; cc->ForwardSpeed() > 0.1f && i < 900; ++i) engine.Tick(1.0 / 60);
        sideways[abs] = car->transform().position().x - x;
    }
    EXPECT_GT(sideways[true], sideways[false] * 1.3f);
}

}  // namespace
}  // namespace sc
