/*
 * Plays the real stunt scene with simulated keys and throttle to check the camera views, the reset
 * to the start with its cool-down, and the righting of an overturned car. SetUp loads the scene,
 * keeps pointers into it and records where the car stands; the tests then measure distances from
 * that point. Throttle stays as set until a test clears it, so each drive ends by resetting the
 * driving input.
 */
#include <gtest/gtest.h>

#include "modes/DrivingActions.h"
#include "modes/StuntsGameplay.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/FollowCamera.h"
#include "tests/app/RealGame.h"

namespace sc {
namespace {

// The real stunt scene, course 0, the car on its start and the keys pressed as a player does.
class DrivingActionsTest : public ::testing::Test, protected test::RealGame {
  protected:
    void SetUp() override {
        engine.LoadScene("StuntsGameplay");
        // A frame of zero length runs before the lookups and before the current car is read,
        // without moving the clock on.
        engine.Tick(0);
        game = engine.FindComponent<StuntsGameplay>();
        actions = engine.FindComponent<DrivingActions>();
        camera = engine.FindComponent<FollowCamera>();
        ASSERT_TRUE(game && actions && camera);
        car = game->_currentPlayerCar.get();
        ASSERT_NE(car, nullptr);
        // The start is recorded after a second of simulation, so distances count from where the
        // car has settled.
        Run(1);
        start = car->transform().position();
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame; plain truncation could drop one when the product
        // falls just short of a whole number.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Tick(1.0 / 60);
    }
    // One frame with the key down, then one with it up.
    void Press(const char* key) {
        // Press and release each get their own frame, so a later press of the same key counts as a
        // new one.
        engine.input.BeginFrame();
        engine.input.SetKey(key, true);
        engine.Tick(1.0 / 60);
        engine.input.BeginFrame();
        engine.input.SetKey(key, false);
        engine.Tick(1.0 / 60);
    }
    float FromStart() const { return glm::length(car->transform().position() - start); }

    Physics physics{engine};
    StuntsGameplay* game = nullptr;
    DrivingActions* actions = nullptr;
    FollowCamera* camera = nullptr;
    GameObject* car = nullptr;
    glm::vec3 start{0};
};

TEST_F(DrivingActionsTest, TheViewKeyCyclesChaseFarChaseAndBonnet) {
    auto distance = [&] {
        return glm::length(camera->transform().position() - car->transform().position());
    };
    EXPECT_EQ(camera->view, 0);
    const float chase = distance();
    Press("C");
    EXPECT_EQ(camera->view, 1);
    const float far = distance();
    EXPECT_GT(far, chase + 3) << "the far chase sits well behind the near one";
    Press("C");
    EXPECT_EQ(camera->view, 2);
    EXPECT_LT(distance(), 1.5f) << "the bonnet view rides on the car";
    // It looks the way the car points and moves with it.
    EXPECT_GT(glm::dot(camera->transform().forward(), car->transform().forward()), 0.95f);
    engine.input.driving.throttle = 1;
    Run(2);
    engine.input.driving = {};
    EXPECT_LT(distance(), 1.5f);
    Press("C");
    EXPECT_EQ(camera->view, 0) << "and round again";
}

TEST_F(DrivingActionsTest, ResetPutsTheCarOnTheStartThenWaitsOutItsCoolDown) {
    engine.input.driving.throttle = 1;
    Run(3);
    engine.input.driving = {};
    ASSERT_GT(FromStart(), 10);
    Press("R");
    EXPECT_LT(FromStart(), 0.6f);
    // The press itself takes two frames, so a little of the cool-down has already run off.
    EXPECT_GT(actions->cooldownLeft(), 2.9f);

    engine.input.driving.throttle = 1;
    Run(1.5);
    engine.input.driving = {};
    const float driven = FromStart();
    Press("R");
    // The car may still roll during the press, hence the half unit of slack; a reset that was
    // taken would bring it within 0.6 of the start.
    EXPECT_GT(FromStart(), driven - 0.5f) << "a reset in the cool-down is not taken";
    EXPECT_FALSE(actions->ResetCar());

    Run(actions->cooldownLeft() + 0.05);
    EXPECT_EQ(actions->cooldownLeft(), 0);
    EXPECT_TRUE(actions->ResetCar());
    EXPECT_LT(FromStart(), 0.6f);

    // Not behind the pause panel, and not once the run has failed.
    Run(3.1);
    Press("P");
    ASSERT_TRUE(StuntsGameplay::PauseHolds(engine));
    ASSERT_EQ(actions->cooldownLeft(), 0);
    Press("R");
    EXPECT_EQ(actions->cooldownLeft(), 0) << "the reset key does nothing while paused";
    Press("P");
    EXPECT_FALSE(StuntsGameplay::PauseHolds(engine));
    game->FailLevel();
    // The pause is lifted and the cool-down is at zero, so only the failed run can be the reason
    // for refusal.
    EXPECT_FALSE(actions->ResetCar());
}

TEST_F(DrivingActionsTest, ACarOnItsRoofIsPutBackOnItsWheelsWhereItIs) {
    // Twenty units from the start, so being put back in place cannot be mistaken for a reset to
    // the start.
    car->transform().SetPosition(start + glm::vec3(0, 1, 20));
    car->transform().SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)) *
                                 glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    Run(2);
    ASSERT_LT(car->transform().up().y, -0.9f) << "on its roof";
    const glm::vec3 where = car->transform().position();
    // Free drive and parking put the car back this way (a stunt course uses its checkpoint).
    DrivingActions::PutBackOnWheels(*car);
    Run(2);
    EXPECT_GT(car->transform().up().y, 0.95f);
    // Only x and z are compared, because righting the car changes its height.
    EXPECT_LT(glm::length(glm::vec2(car->transform().position().x - where.x,
                                    car->transform().position().z - where.z)),
              0.5f);
}

}  // namespace
}  // namespace sc
