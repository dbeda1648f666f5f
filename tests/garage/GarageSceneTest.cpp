#include <gtest/gtest.h>

#include <memory>

#include "garage/VehicleSelection.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/store/SaveStore.h"
#include "platform/vehicle/CarController.h"
#include "tests/TestRegistry.h"

namespace sc {
namespace {

// The real garage scene with physics: the car on display settles on the turntable and stays
// there, whatever the driving keys say.
class GarageSceneTest : public ::testing::Test {
  protected:
    GarageSceneTest() {
        engine.services().store = store.get();
        Log::Clear();
        engine.LoadScene("Garage");
        engine.Tick(0);
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Tick(1.0 / 60);
    }

    Engine engine{test::TestRegistry(), [] {
                      Engine::Options o;
                      o.assets = STUNTCITY_SOURCE_ASSETS;
                      o.seed = 3;
                      return o;
                  }()};
    std::unique_ptr<SaveStore> store = SaveStore::InMemory();
    Physics physics{engine};
};

TEST_F(GarageSceneTest, TheShownCarRestsOnTheDisplayAndIgnoresTheDrivingKeys) {
    VehicleSelection* garage = VehicleSelection::instance.get();
    ASSERT_NE(garage, nullptr);
    glm::vec3 spawn = garage->SpawnPoint->transform().position();
    for (int car = 0; car < 3; ++car) {
        SCOPED_TRACE(car);
        if (car) garage->RightBtnFun();
        GameObject& shown = *garage->Cars[car].get();
        Run(1.5);
        engine.input.driving = {1, 0, 1, true, false};  // full throttle, steering, boost
        Run(2);
        engine.input.driving = {};
        glm::vec3 at = shown.transform().position();
        EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(spawn.x, spawn.z)), 0.05f);
        EXPECT_NEAR(at.y, spawn.y, 0.25f);  // on its wheels, on the turntable
        EXPECT_GT(shown.transform().up().y, 0.99f);
        EXPECT_TRUE(shown.GetComponent<CarController>()->IsGrounded());
    }
    EXPECT_FALSE(Log::Contains("failed"));
}

}  // namespace
}  // namespace sc
