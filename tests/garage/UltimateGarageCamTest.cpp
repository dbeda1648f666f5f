/*
 * Exercises the garage camera's orbit, drag, zoom, obstacle check and flights by feeding input
 * frame by frame and reading back the camera's state. The fixture loads a small scene into a test
 * game with physics and UI attached, and its Step() runs a frame in a fixed order: input, then UI,
 * then the engine tick. Most expected numbers follow from the scene's layout and from fixed
 * amounts of change per step. The last two tests build their own game without physics or UI, for a
 * rig that has no camera and for the separate field-of-view component.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "garage/CameraFOV.h"
#include "garage/UltimateGarageCam.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/UiSystem.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

// The camera 7 from a target at (0, 1, 0), a viewpoint behind the target, the orbit's marker, and
// a canvas with one button in the middle of the screen.
constexpr const char* kScene = R"({"objects": [
  {"name": "Target", "transform": {"position": [0, 1, 0]}},
  {"name": "Home"},
  {"name": "Rear", "transform": {"position": [0, 2, 6]}},
  {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 2.2, -6.9], "rotation": [10, 0, 0]},
   "components": [{"type": "Camera"}, {"type": "UltimateGarageCam", "fields": {
     "MainTarget": "Target", "DefaultPosition": "Home", "Layermask": 256}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"},
     {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
   "children": [{"name": "Btn", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}},
     {"type": "Image"}, {"type": "Button"}]}]}
]})";

class UltimateGarageCamTest : public ::testing::Test {
  protected:
    UltimateGarageCamTest() {
        game.WriteScene("Garage", kScene);
        game.Load("Garage");
    }
    UltimateGarageCam& cam() { return *UltimateGarageCam::instance.get(); }
    Camera& camera() { return *game.engine().Find("Cam")->GetComponent<Camera>(); }
    glm::vec3 camPos() { return cam().transform().position(); }
    glm::vec3 target() { return glm::vec3(0, 1, 0); }
    Input& input() { return game.engine().input; }

    // One frame holding exactly one physics step; `feed` sets this frame's input.
    template <class F>
    void Step(F&& feed) {
        // Opening a new input frame does not let go of buttons: one set in an earlier step counts
        // as held until a later step clears it, which Drag relies on.
        input().BeginFrame();
        feed(input());
        // The UI takes the pointer before the tick, so the control under a press is already
        // selected, or the selection cleared, when the camera runs.
        ui.HandlePointer();
        game.engine().Tick(0.02);
    }
    void Step() {
        Step([](Input&) {});
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    // Press off the button, drag `dx`, `dy` per step for `steps` steps, release.
    void Drag(float dx, float dy, int steps) {
        // The button is 200 by 200 around the middle of the screen at (640, 360), so (100, 100)
        // lies off it and the press is free to start a drag.
        Step([](Input& in) {
            in.pointer = {100, 100};
            in.SetButton(0, true);
        });
        for (int i = 0; i < steps; ++i)
            Step([&](Input& in) {
                in.AddAxis("Mouse X", dx);
                in.AddAxis("Mouse Y", dy);
            });
        Step([](Input& in) { in.SetButton(0, false); });
    }

    // The game must be declared first: physics and UI are built on its engine and are destroyed
    // before it. All three exist by the time the constructor body loads the scene.
    test::TestGame game;
    Physics physics{game.engine()};
    UiSystem ui{game.engine()};
};

// A single turn is added below -360 or taken off above 360, then the limits apply: 750 becomes 390
// and stays there, while -365 becomes -5 and is raised to 1. Exactly -360 and 360 are left alone.
TEST_F(UltimateGarageCamTest, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, want;
    } cases[] = {
        {5, 1, 20, 5},          {0, 1, 20, 1},         {25, 1, 20, 20},
        {-370, -400, 400, -10}, {370, -400, 400, 10},  {-360, -400, 400, -360},
        {360, -400, 400, 360},  {750, -400, 400, 390}, {-365, 1, 20, 1},
        {380, 1, 20, 20},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(UltimateGarageCam::ClampAngle(c.angle, c.min, c.max), c.want)
            << c.angle << " in [" << c.min << ", " << c.max << "]";
}

// The view widens by one degree a step, so 39 steps from 20 give 59, and the fortieth lands on 60
// and clears canStartFOV.
TEST_F(UltimateGarageCamTest, OnEnteringTheViewOpensFrom20To60InFortySteps) {
    EXPECT_FLOAT_EQ(camera().fieldOfView, 20);
    Steps(39);
    EXPECT_FLOAT_EQ(camera().fieldOfView, 59);
    EXPECT_TRUE(cam().canStartFOV);
    Step();
    EXPECT_FLOAT_EQ(camera().fieldOfView, 60);
    EXPECT_FALSE(cam().canStartFOV);
    Steps(5);
    EXPECT_FLOAT_EQ(camera().fieldOfView, 60);
    // Narrowing stops the same way, on the target.
    cam().ApplyFOVSettings(45);
    // From 60 down to 45 is fifteen steps at the same rate.
    Steps(15);
    EXPECT_FLOAT_EQ(camera().fieldOfView, 45);
    EXPECT_FALSE(cam().canStartFOV);
}

TEST_F(UltimateGarageCamTest, OrbitsAtItsDistanceLookingAtTheTarget) {
    Steps(3);
    EXPECT_NEAR(glm::distance(camPos(), target()), 7, 1e-4);
    glm::vec3 toTarget = glm::normalize(target() - camPos());
    EXPECT_GT(glm::dot(cam().transform().forward(), toTarget), 0.9999f);
    EXPECT_GT(camPos().y, target().y);  // positive elevation is above the target
    // The marker follows the orbit, one step behind.
    glm::vec3 before = camPos();
    Step();
    EXPECT_NEAR(glm::distance(game.engine().Find("Home")->transform().position(), before), 0, 1e-5);
}

TEST_F(UltimateGarageCamTest, TheIdleTurnKeepsTheDirectionOfTheLastDrag) {
    struct Case {
        float mouseX;
        bool clockwise;
    } cases[] = {{+20, true}, {-20, false}, {+5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mouseX);
        // Starts from the opposite direction, so the check below passes only if the drag itself
        // sets it.
        cam().ClockwiseRotation = !c.clockwise;
        Drag(c.mouseX, 0, 5);
        EXPECT_EQ(cam().ClockwiseRotation, c.clockwise);
        EXPECT_FALSE(cam().dragging);
        Steps(30);  // the drag's swing dies away; the idle turn remains
        float heading = cam().rotationYAxis;
        Steps(20);
        // A growing rotationYAxis is the clockwise turn.
        EXPECT_EQ(cam().rotationYAxis > heading, c.clockwise);
    }
}

TEST_F(UltimateGarageCamTest, ElevationStaysWithinItsLimitsHoweverFarTheDrag) {
    // Seeded past the opposite limits, so the first sample replaces both.
    float lowest = 90, highest = -90;
    auto watch = [&] {
        lowest = std::fmin(lowest, cam().rotationXAxis);
        highest = std::fmax(highest, cam().rotationXAxis);
    };
    for (float dy : {-500.0f, 500.0f, -500.0f}) {
        Step([](Input& in) { in.SetButton(0, true); });
        for (int i = 0; i < 20; ++i) {
            Step([&](Input& in) { in.AddAxis("Mouse Y", dy); });
            watch();
        }
        Step([](Input& in) { in.SetButton(0, false); });
    }
    EXPECT_FLOAT_EQ(lowest, 1);
    EXPECT_FLOAT_EQ(highest, 20);
}

TEST_F(UltimateGarageCamTest, ZoomStaysWithinItsLimits) {
    // A scroll of 0.2 brings the camera 1 closer, from 7 to 6; the larger scrolls overshoot and
    // stop at the limits 5 and 10.
    Step([](Input& in) { in.AddAxis("Mouse ScrollWheel", 0.2f); });
    EXPECT_FLOAT_EQ(cam().distance, 6);
    Step([](Input& in) { in.AddAxis("Mouse ScrollWheel", 5); });
    EXPECT_FLOAT_EQ(cam().distance, 5);
    Step([](Input& in) { in.AddAxis("Mouse ScrollWheel", -5); });
    EXPECT_FLOAT_EQ(cam().distance, 10);
    EXPECT_NEAR(glm::distance(camPos(), target()), 10, 1e-4);
}

TEST_F(UltimateGarageCamTest, AnObstacleOnTheMaskedLayersPullsTheCameraIn) {
    // The idle turn is off so that the camera does not swing away from the wall placed on its line
    // of sight.
    cam().isAuomated = false;
    Steps(2);
    // A wall across the line of sight, its near face 4 from the target.
    auto wall = [&](int layer) -> GameObject& {
        GameObject& w = game.engine().activeScene()->CreateRoot("Wall");
        w.layer = layer;
        glm::vec3 dir = glm::normalize(camPos() - target());
        // The box is 0.5 deep after scaling, so a centre at 4.25 puts its near face at 4.
        w.transform().SetLocalPosition(target() + dir * 4.25f);
        w.transform().SetLocalRotation(cam().transform().rotation());
        w.transform().SetLocalScale({6, 6, 0.5f});
        w.AddComponent<BoxCollider>();
        return w;
    };
    // The scene's mask 256 is bit 8 alone: a wall on layer 0 is ignored, one on layer 8 is hit.
    GameObject& ignored = wall(0);
    Step();
    EXPECT_FLOAT_EQ(cam().distance, 7);  // not on the mask
    game.engine().Destroy(ignored);
    wall(8);
    Step();
    // This is below the nearest zoom of 5, which shows the order within a step: the zoom clamp
    // comes first, the obstacle check after it.
    EXPECT_NEAR(cam().distance, 3, 1e-3);  // 7 less the 4 to the hit
    EXPECT_NEAR(glm::distance(camPos(), target()), 3, 1e-3);
    Step();
    // The shorter distance is kept (the zoom clamp lifts it to the nearest zoom), not restored.
    EXPECT_FLOAT_EQ(cam().distance, 5);
}

TEST_F(UltimateGarageCamTest, APressWhileAControlIsSelectedStartsNoDrag) {
    Step([](Input& in) {
        in.pointer = {640, 360};  // on the button: it becomes the selected control
        in.SetButton(0, true);
    });
    EXPECT_NE(ui.selected(), nullptr);
    EXPECT_FALSE(cam().dragging);
    float heading = cam().rotationYAxis;
    // With the idle turn off and the button still held, a change of heading could come from a drag
    // alone, apart from the dying swing.
    cam().isAuomated = false;
    Step([](Input& in) { in.AddAxis("Mouse X", 50); });
    EXPECT_FALSE(cam().dragging);
    EXPECT_NEAR(cam().rotationYAxis, heading, 0.5f);  // only the idle swing dying away
    Step([](Input& in) { in.SetButton(0, false); });
    // A press off every control clears the selection, and that press drags.
    Step([](Input& in) {
        in.pointer = {100, 100};
        in.SetButton(0, true);
    });
    EXPECT_EQ(ui.selected(), nullptr);
    EXPECT_TRUE(cam().dragging);
}

TEST_F(UltimateGarageCamTest, AFlightToAViewpointAndBackResumesOrbitingWithIdleTurnOn) {
    cam().isAuomated = false;
    Steps(5);
    glm::vec3 left = camPos();
    float heading = cam().rotationYAxis;
    // The flight shuts scrolling off, and StartLerp stays set until arrival, so the loop below can
    // wait on it.
    cam().CameraLerp(game.engine().Find("Rear"));
    EXPECT_FALSE(cam().CanScroll);
    EXPECT_TRUE(cam().StartLerp);
    EXPECT_NEAR(cam().TotalDistance, glm::distance(left, glm::vec3(0, 2, 6)), 1e-4);
    int steps = 0;
    // The limit of 1000 turns a flight that does not end into a failed check instead of a hang.
    while (cam().StartLerp && steps < 1000) {
        // Input is not read while flying or parked.
        Step([](Input& in) {
            in.SetButton(0, true);
            in.AddAxis("Mouse ScrollWheel", 1);
        });
        ++steps;
    }
    // Released before the return flight, so the camera does not come back to a held button.
    Step([](Input& in) { in.SetButton(0, false); });
    EXPECT_LT(steps, 1000);
    EXPECT_LT(glm::distance(camPos(), glm::vec3(0, 2, 6)), 0.01f);
    EXPECT_GT(glm::dot(cam().transform().forward(), glm::normalize(target() - camPos())), 0.9999f);
    Steps(20);  // parked: it stays
    EXPECT_LT(glm::distance(camPos(), glm::vec3(0, 2, 6)), 0.01f);
    EXPECT_FALSE(cam().isAuomated);
    // The scroll fed during the flight has left the zoom alone.
    EXPECT_FLOAT_EQ(cam().distance, 7);

    cam().InitialPosition();
    steps = 0;
    while (cam().StartLerp && steps < 1000) Step(), ++steps;
    EXPECT_TRUE(cam().CanScroll);
    // On again, although the test switched it off before the outward flight.
    EXPECT_TRUE(cam().isAuomated);
    EXPECT_FALSE(cam().dragging);
    EXPECT_LT(glm::distance(camPos(), left), 0.05f);  // back where the orbit was left
    Step();
    EXPECT_NE(cam().rotationYAxis, heading);
}

TEST_F(UltimateGarageCamTest, BadCallsLogTheirErrorAndChangeNothing) {
    // Echo is off around the calls that must log an error; the log still records the lines, as the
    // check below relies on.
    Log::SetEcho(false);
    cam().CameraLerp(static_cast<GameObject*>(nullptr));
    cam().CameraLerp(std::string("No/Such"));
    Log::SetEcho(true);
    EXPECT_TRUE(Log::Contains(
        "Ultimate Garage Camera: Please assign the transform in the function parameter"));
    EXPECT_TRUE(cam().CanScroll);
    EXPECT_FALSE(cam().StartLerp);
    // Without a target nothing moves, flight included.
    cam().CameraLerp(game.engine().Find("Rear"));
    // The flight has begun before the target is taken away, so standing still covers flights as
    // well as orbiting.
    cam().SwitchFocusPoint(static_cast<GameObject*>(nullptr));
    glm::vec3 at = camPos();
    Steps(10);
    EXPECT_EQ(camPos(), at);
    // Giving the target back by name sets the camera moving again at the next step.
    cam().SwitchFocusPoint(std::string("Target"));
    Step();
    EXPECT_NE(camPos(), at);
}

TEST(UltimateGarageCamNoCameraTest, OnAnObjectWithoutACameraItSaysSoAndStillRuns) {
    test::TestGame game;
    game.WriteScene("S", R"({"objects": [{"name": "T"}, {"name": "Rig", "components": [
        {"type": "UltimateGarageCam", "fields": {"MainTarget": "T"}}]}]})");
    Log::SetEcho(false);
    game.Load("S");
    Log::SetEcho(true);
    EXPECT_TRUE(Log::Contains("Ultimate Garage Camera should only be added to a camera"));
    game.Run(0.1);
    // The target has no transform of its own in the scene and sits at the origin, so the rig must
    // end up 7 from there.
    EXPECT_NEAR(glm::distance(game.engine().Find("Rig")->transform().position(), glm::vec3(0)), 7,
                1e-4);
}

TEST(CameraFOVTest, EasesItsCameraOneStepAFrameToExactlyTheTarget) {
    test::TestGame game;
    game.WriteScene("S", R"({"objects": [{"name": "C", "components": [{"type": "Camera"},
        {"type": "CameraFOV", "fields": {"_camera": "C", "FOVSpeed": 2}}]}]})");
    game.Load("S");
    Camera& camera = *game.engine().Find("C")->GetComponent<Camera>();
    CameraFOV& fov = *game.engine().Find("C")->GetComponent<CameraFOV>();
    fov.ApplyFOVSetting(40);
    // Two degrees a frame: nine frames take the view from 60 to 42, and the tenth lands on exactly
    // 40.
    for (int i = 0; i < 9; ++i) game.engine().Tick(1.0 / 60);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 42);
    EXPECT_TRUE(fov.canStartFOV);
    game.engine().Tick(1.0 / 60);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 40);
    game.Run(0.5);  // on the target nothing changes any more
    EXPECT_FLOAT_EQ(camera.fieldOfView, 40);
}

}  // namespace
}  // namespace sc
