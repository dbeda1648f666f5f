#include <gtest/gtest.h>

#include <memory>

#include "garage/CameraViewButtons.h"
#include "garage/VehicleSelection.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/store/SaveStore.h"
#include "platform/vehicle/CarController.h"
#include "tests/app/RealGame.h"

namespace sc {
namespace {

// The real garage scene with physics: the car on display settles on the turntable and stays
// there, whatever the driving keys say.
class GarageSceneTest : public ::testing::Test, protected test::RealGame {
  protected:
    GarageSceneTest() {
        engine.LoadScene("Garage");
        engine.Tick(0);
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Tick(1.0 / 60);
    }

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

// The chosen view wears the highlight: ORBIT from the start, then each view as it is chosen.
TEST_F(GarageSceneTest, TheCameraViewButtonOfTheChosenViewIsHighlighted) {
    GameObject& views = *engine.Find("Canvas/CarSelection/Views");
    const auto& highlight = *views.GetComponent<CameraViewButtons>();
    const char* buttons[] = {"WheelsBtn", "RearBtn", "FrontBtn", "OrbitBtn"};
    auto lit = [&] {
        std::string on;
        for (const char* b : buttons) {
            GameObject& o = *engine.Find(std::string("Canvas/CarSelection/Views/") + b);
            const bool chosen = o.GetComponent<Image>()->color.vec() == highlight.chosenColor.vec();
            const bool labelled = o.children()[0]->GetComponent<Text>()->color.vec() ==
                                  highlight.chosenLabelColor.vec();
            EXPECT_EQ(chosen, labelled) << b;
            if (chosen) on += (on.empty() ? "" : " ") + std::string(b);
        }
        return on;
    };
    Run(0.1);
    EXPECT_EQ(lit(), "OrbitBtn");
    for (const char* b : {"RearBtn", "WheelsBtn", "FrontBtn", "OrbitBtn", "RearBtn"}) {
        SCOPED_TRACE(b);
        ASSERT_TRUE(engine.Find(std::string("Canvas/CarSelection/Views/") + b)
                        ->GetComponent<Button>()
                        ->Press());
        Run(0.1);  // at once, not when the flight ends
        EXPECT_EQ(lit(), b);
    }
}

}  // namespace
}  // namespace sc
