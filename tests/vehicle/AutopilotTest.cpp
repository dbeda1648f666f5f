/*
 * Drives a prefab car along short routes with an AutopilotDriver and checks where it ends up, how
 * fast it went and which inputs it was given. Car places and settles the car, Pilot hands it over
 * with its route, and the tests then tick the engine at 60 Hz until the pilot arrives or time runs
 * out. Speeds in routes and in car.speed are km/h, while ForwardSpeed and slowest are m/s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/AutopilotDriver.h"
#include "platform/vehicle/CarController.h"
#include "tests/TestRegistry.h"

namespace sc {
namespace {

// A game car on a flat field, driven by the autopilot through its inputs alone.
class AutopilotTest : public ::testing::Test {
  protected:
    Engine engine{sc::test::TestRegistry(), [] {
                      Engine::Options o;
                      o.assets = STUNTCITY_SOURCE_ASSETS;
                      o.seed = 3;
                      return o;
                  }()};
    // Built from the engine, so it has to be declared after it; members are destroyed in reverse,
    // which also takes it down first.
    Physics physics{engine};
    Scene& scene = engine.CreateScene("Track");

    void SetUp() override {
        // TearDown searches the log for "failed", so messages left by an earlier test must go
        // first.
        Log::Clear();
        GameObject& g = scene.CreateRoot("Ground");
        g.transform().SetLocalScale({2000, 1, 2000});
        g.AddComponent<ShapeCollider>().shape = geometry::Shape::Plane;
    }
    void TearDown() override { EXPECT_FALSE(Log::Contains("failed")); }

    CarController& Car(glm::vec3 at, float yawDegrees) {
        std::string error;
        GameObject* car = engine.Instantiate("Cars/Hatchback", scene, &error);
        EXPECT_NE(car, nullptr) << error;
        car->transform().SetLocalPosition(at);
        car->transform().SetLocalRotation(
            glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
        // One second for the car to drop onto its suspension before a pilot takes it.
        Run(1.0);
        return *car->GetComponent<CarController>();
    }
    AutopilotDriver& Pilot(CarController& car, std::vector<Autopilot::Point> points) {
        GameObject& o = scene.CreateRoot("Autopilot");
        // The object stays inactive until the driver has its car and route, so that activation
        // finds both set.
        o.SetActive(false);
        auto& d = o.AddComponent<AutopilotDriver>();
        d.Drive(car, std::move(points));
        o.SetActive(true);
        return d;
    }
    // Runs until the pilot arrives or `seconds` pass; the game seconds it took, or -1.
    double RunUntilArrived(const AutopilotDriver& d, double seconds) {
        // Starting from 0 and keeping the minimum, this stays 0 for a car that never rolls
        // backward.
        slowest = 0;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            engine.Tick(1.0 / 60);
            if (const CarController* c = d.car()) slowest = std::min(slowest, c->ForwardSpeed());
            // Arriving on the very first tick gives 0, so callers must test for >= 0 and not for a
            // positive time.
            if (d.pilot()->arrived()) return i / 60.0;
        }
        return -1;
    }
    float slowest = 0;  // m/s: the most negative forward speed of the last run
    void Run(double seconds) {
        // Adding a half rounds to the nearest frame, so a product just under a whole number does
        // not lose one.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Tick(1.0 / 60);
    }
};

// Distance over the ground; height is left out because the car's origin rides above the route's
// points.
float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

TEST_F(AutopilotTest, StopsWithinHalfAMetreOfTheLastPointForwardBackwardAndTurningRound) {
    struct Case {
        const char* name;
        float yaw;
        std::vector<Autopilot::Point> points;
        bool endsReversed;
    };
    // A point is a position and the speed to have there: a negative speed means driving in
    // reverse, and the final 0 means stopping.
    const std::vector<Case> cases = {
        {"a point ahead and to the right",
         0,
         {{{0, 0, 25}, 30}, {{12, 0, 50}, 20}, {{14, 0, 62}, 0}},
         false},
        {"a tight hairpin at walking pace",
         0,
         {{{0, 0, 12}, 12}, {{9, 0, 21}, 10}, {{18, 0, 12}, 10}, {{18, 0, 3}, 0}},
         false},
        {"reversing into a bay behind and to the left",
         0,
         {{{0, 0, -6}, -8}, {{-4, 0, -12}, -6}, {{-6, 0, -15}, 0}},
         true},
        {"past the bay, then backing into it",
         90,
         {{{14, 0, 0}, 15}, {{20, 0, 3}, 8}, {{24, 0, 5}, 5}, {{15, 0, 0}, -6}, {{11, 0, -5}, 0}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarController& car = Car({0, 0.6f, 0}, c.yaw);
        AutopilotDriver& d = Pilot(car, c.points);
        const double took = RunUntilArrived(d, 40);
        const glm::vec3 at = car.transform().position();
        EXPECT_GE(took, 0) << "stuck at (" << at.x << ", " << at.z << ") driving to point "
                           << d.pilot()->target();
        Run(1.0);  // it must also stay there
        EXPECT_LT(Flat(car.transform().position(), c.points.back().position), 0.5f)
            << "at (" << at.x << ", " << at.z << ")";
        EXPECT_LT(car.speed, 0.5f);
        // Arriving does not hand the car back: the driver still holds it a second later.
        EXPECT_FALSE(car.canControl);
        // The -1 m/s margin forgives a slight roll back on stopping, while the slowest reverse leg
        // asks for 6 km/h, about 1.7 m/s.
        EXPECT_EQ(slowest < -1.0f, c.endsReversed) << "slowest " << slowest << " m/s";
        engine.Destroy(d.gameObject());
        engine.Destroy(car.gameObject());
        // Three ticks for the removal to go through before the next car appears on the same spot.
        Run(0.05);
    }
}

TEST_F(AutopilotTest, PassesPointsAtTheirSpeedAndBoostsWhereAsked) {
    CarController& car = Car({0, 0.6f, 0}, 0);
    // The third value asks for boost. The last point has a speed of 80, so this route ends without
    // a stop.
    AutopilotDriver& d = Pilot(car, {{{0, 0, 150}, 80, true}, {{0, 0, 300}, 80}});
    float fastest = 0;
    bool boosted = false;
    for (int i = 0; i < 60 * 20 && !d.pilot()->arrived(); ++i) {
        engine.Tick(1.0 / 60);
        // Sampled only beyond z = 100, after the run-up, so the peak shows the speed held near the
        // first point.
        if (car.transform().position().z > 100) fastest = std::max(fastest, car.speed);
        boosted = boosted || car.boostInput > 0;
    }
    EXPECT_TRUE(d.pilot()->arrived());
    EXPECT_NEAR(fastest, 80, 8);
    EXPECT_TRUE(boosted);
    EXPECT_LT(std::abs(car.transform().position().x), 0.5f);
}

// Through a loop the line folds over itself in the flat, so there the pilot holds the wheel
// centred and the throttle down (beyond the point's speed) until the car crosses the point.
TEST_F(AutopilotTest, DrivesAStraightPointWithTheWheelCentredAndTheThrottleDown) {
    CarController& car = Car({0, 0.6f, 0}, 0);
    Autopilot::Point loop{{0, 0, 80}, 30, true};
    loop.straight = true;
    // After the loop point the car has 60 m to shed its speed and stop, which shows that the pilot
    // takes up normal driving again.
    AutopilotDriver& d = Pilot(car, {{{0, 0, 10}, 30}, loop, {{0, 0, 140}, 0}});
    int straightSteps = 0;
    float fastest = 0;
    for (int i = 0; i < 60 * 40 && !d.pilot()->arrived(); ++i) {
        engine.Tick(1.0 / 60);
        // Target is an index into the route, and 1 is the loop point; frames spent on the other
        // points are not checked.
        if (d.pilot()->target() != 1) continue;
        ++straightSteps;
        fastest = std::max(fastest, car.speed);
        ASSERT_EQ(car.steerInput, 0) << "at z = " << car.transform().position().z;
        ASSERT_EQ(car.throttleInput, 1);
        ASSERT_GT(car.boostInput, 0);
    }
    // More than a second of frames must have been checked, or the assertions in the loop would
    // prove little.
    EXPECT_GT(straightSteps, 60);
    // Twice the 30 km/h given for the point.
    EXPECT_GT(fastest, 60) << "it held the point's speed instead of flooring it";
    EXPECT_TRUE(d.pilot()->arrived()) << "stopped at z = " << car.transform().position().z;
}

TEST_F(AutopilotTest, LetsGoOfTheCarWhenItStopsAndReportsAFrozenCar) {
    CarController& car = Car({0, 0.6f, 0}, 0);
    AutopilotDriver& d = Pilot(car, {{{0, 0, 40}, 20}, {{0, 0, 60}, 0}});
    // Two seconds in, the car is still under way, so the freeze below catches it in motion.
    Run(2);
    EXPECT_FALSE(car.canControl);
    EXPECT_GT(car.speed, 5);
    // A kinematic body is how a frozen car looks to the driver, which must report the level as
    // ended and release the throttle.
    car.gameObject().GetComponent<Rigidbody>()->isKinematic = true;
    Run(0.1);
    EXPECT_TRUE(d.levelEnded());
    EXPECT_EQ(car.throttleInput, 0);
    // Deactivating the driver's object gives control back to the player.
    d.gameObject().SetActive(false);
    EXPECT_TRUE(car.canControl);
}

}  // namespace
}  // namespace sc
