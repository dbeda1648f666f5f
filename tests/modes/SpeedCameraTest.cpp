/*
 * Sends a car through a speed camera's volume and checks what the panel shows, what is paid and
 * whether the camera stays armed. SetUp adds the camera and its lettering to the city scene, and
 * DriveThrough makes one pass, returning as soon as the panel opens. The tests then advance the
 * game in short runs placed just before and after each step of the sequence, so their times count
 * from that return. The stored cash of 1000 is the baseline: 1500 means exactly one reward.
 */
#include <gtest/gtest.h>

#include "modes/SignLabel.h"
#include "modes/SpeedCamTrigger.h"
#include "modes/SpeedCamera.h"
#include "platform/physics/Collider.h"
#include "tests/modes/CityTestScene.h"

namespace sc {
namespace {

// A camera post on the road at z = 0 (target 80 km/h, 500 cash) with its measuring volume; the
// car comes from z = -30 heading north at a set speed while the dashboard reads a set value.
class SpeedCameraTest : public test::CityTest {
  protected:
    void SetUp() override {
        game.store().WriteInt("CashValue", 1000);
        // The text starts with a comma because it continues a list of scene objects. The volume's
        // offset of -9 cancels the post's 9, which centres it on the road at x = 0, reaching 8 m
        // to either side and 1 m before and behind the post.
        Open(R"(,
          {"name": "Cam", "transform": {"position": [9, 0, 0]},
           "components": [{"type": "SpeedCamera", "fields": {"maxSpeed": 80, "reward": 500,
             "maxSpeedText": "Hud2/CamSpeed", "rewardText": "Hud2/CamReward", "cameraCanvas": "./Sign"}}],
           "children": [{"name": "Sign"},
             {"name": "Volume", "transform": {"position": [-9, 1, 0]},
              "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [16, 4, 2]}},
                             {"type": "SpeedCamTrigger", "fields": {"speedCamera": "Cam"}}]}]},
          {"name": "Hud2", "components": [{"type": "Canvas"}], "children": [
             {"name": "CamSpeed", "components": [{"type": "Text"}]},
             {"name": "CamReward", "components": [{"type": "Text"}]},
             {"name": "Label", "components": [
               {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0]}},
               {"type": "Text"}, {"type": "SignLabel", "fields": {"target": "Cam/Sign", "maxDistance": 60}}]}]})");
    }
    SpeedCamera& camera() { return *Find("Cam").GetComponent<SpeedCamera>(); }
    Collider& volume() { return *Find("Cam/Volume").GetComponent<Collider>(); }
    GameObject& panel() { return Find("Hud/SpeedCam"); }
    GameObject& flash() { return Find("Hud/SpeedCam/Anim"); }
    std::string text() { return hub().SpeedCamSpeedText->text; }
    // Drives through the volume and stops once the panel opens (or after 3 s without it).
    bool DriveThrough(float metresPerSecond, float dashboardKmh) {
        GameObject& car = *hub().PlayerCar;
        car.transform().SetPosition({0, 1, -30});
        CarBody().SetVelocity({0, 0, metresPerSecond});
        // 180 frames of 1/60 s make the 3 s limit. At 25 m/s the car needs about 1.2 s for the 29
        // m to the volume's near face.
        for (int frame = 0; frame < 180; ++frame) {
            // Written before every tick, so the chosen reading is in place in whichever frame the
            // car enters the volume.
            hub().dashboardInputs->KMH = dashboardKmh;
            game.engine().Tick(1.0 / 60);
            if (panel().activeSelf()) {
                // The car is stopped and set down 30 m past the post, so it cannot enter the
                // volume again while a test waits out the sequence.
                CarBody().SetVelocity({0, 0, 0});
                car.transform().SetPosition({0, 1, 30});
                return true;
            }
        }
        CarBody().SetVelocity({0, 0, 0});
        return false;
    }
};

TEST_F(SpeedCameraTest, TheSignShowsTargetAndRewardAndTurnsTheWayTheCarHeads) {
    EXPECT_EQ(Find("Hud2/CamSpeed").GetComponent<Text>()->text, "80 KM/h");
    EXPECT_EQ(Find("Hud2/CamReward").GetComponent<Text>()->text, "Reward: 500$");
    // A yaw of 90 degrees turns the car from +z to +x, so the sign's forward should become (1, 0,
    // 0).
    hub().PlayerCar->transform().SetRotation(Transform::Euler({0, 90, 0}));
    game.Run(0.1);
    glm::vec3 facing = Find("Cam").transform().forward();
    EXPECT_NEAR(facing.x, 1, 1e-4);
    EXPECT_NEAR(facing.z, 0, 1e-4);
}

TEST_F(SpeedCameraTest, TheSignsLetteringSitsOverTheSignOnScreenWhileItIsNearAndAhead) {
    GameObject& label = Find("Hud2/Label");
    Text& lettering = *label.GetComponent<Text>();
    game.Run(0.1);  // the follow camera is behind the car, 30 m short of the post, looking north
    ASSERT_TRUE(lettering.enabled());
    // Both anchors are at (0, 0), so this position is measured from a corner of the canvas and can
    // be held against the 1280 by 720 bounds below.
    glm::vec2 at = label.GetComponent<RectTransform>()->anchoredPosition;
    EXPECT_GT(at.x, 640);  // the post stands right of the road
    EXPECT_LT(at.x, 1280);
    EXPECT_GT(at.y, 0);
    EXPECT_LT(at.y, 720);
    // The post is about 31 m from the car (30 along, 9 across), so a limit of 20 hides the
    // lettering where 60 showed it.
    label.GetComponent<SignLabel>()->maxDistance = 20;
    game.Run(0.1);
    EXPECT_FALSE(lettering.enabled());
    label.GetComponent<SignLabel>()->maxDistance = 60;
    hub().PlayerCar->transform().SetPosition({0, 1, 30});  // past it: the post is behind
    // Half a second lets the follow camera come after the moved car. The post is again about 31 m
    // from the car, within the limit of 60, so being behind is what hides the lettering.
    game.Run(0.5);
    EXPECT_FALSE(lettering.enabled());
}

TEST_F(SpeedCameraTest, APassAtTheTargetPaysAfterFourSecondsAndRetiresTheCamera) {
    ASSERT_TRUE(DriveThrough(25, 80.0f));  // exactly the target passes
    EXPECT_EQ(text(), "<color=yellow>80</color> KM/h");
    // The volume goes off and the sign disappears as the panel opens, long before the payment, so
    // the sequence cannot be started twice.
    EXPECT_FALSE(volume().enabled());
    EXPECT_FALSE(Find("Cam/Sign").activeSelf());
    EXPECT_TRUE(Find("Hud/SpeedCam/Icon").activeSelf());  // the panel opens icon up, flash down
    EXPECT_FALSE(flash().activeSelf());
    // 0.95 s and then 1.05 s in: the flash comes on between them, at about one second.
    game.Run(0.95);
    EXPECT_FALSE(flash().activeSelf());
    game.Run(0.1);
    EXPECT_TRUE(flash().activeSelf());
    // 1.55 s in, the result has replaced the speed.
    game.Run(0.5);
    EXPECT_EQ(text(), "<color=#00E536>COMPLETED</color>");
    // 3.05 s in, the closing words are up but nothing has been paid yet.
    game.Run(1.5);
    EXPECT_EQ(text(), "<color=#00E536>Good Job!</color>");
    EXPECT_EQ(Cash(), 1000);
    EXPECT_FALSE(Find("Ads/Notice").activeSelf());
    game.Run(0.9);  // 3.95 s in
    EXPECT_TRUE(panel().activeSelf());
    EXPECT_EQ(Cash(), 1000);
    // 4.05 s in: payment, closing of the panel and retirement of the camera all fall between this
    // check and the one at 3.95 s.
    game.Run(0.1);
    EXPECT_EQ(Cash(), 1500);
    EXPECT_FALSE(flash().activeSelf());
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_FALSE(Find("Cam").activeSelf());
    EXPECT_TRUE(Find("Ads/Notice").activeSelf());  // an interstitial with the loading notice

    // Retired: a second pass, however fast, opens nothing and pays nothing.
    EXPECT_FALSE(DriveThrough(40, 144.0f));
    // Longer than a whole sequence, so a late payment would show.
    game.Run(5);
    EXPECT_EQ(Cash(), 1500);
}

TEST_F(SpeedCameraTest, ASlowPassFailsAndLeavesTheCameraArmedForAnotherTry) {
    ASSERT_TRUE(DriveThrough(25, 79.9f));  // 79 after truncation
    EXPECT_EQ(text(), "<color=yellow>79</color> KM/h");
    // Unlike after a pass, the volume stays enabled and the sign visible, which is what makes the
    // second try below possible.
    EXPECT_TRUE(volume().enabled());
    EXPECT_TRUE(Find("Cam/Sign").activeSelf());
    game.Run(1.6);
    EXPECT_EQ(text(), "<color=#C30000>FAILED</color>");
    game.Run(1.5);
    EXPECT_EQ(text(), "<color=#00E536>Try Again!</color>");
    // 4.1 s in, the failed sequence has closed the panel but kept the camera object active.
    game.Run(1.0);
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_FALSE(flash().activeSelf());
    EXPECT_TRUE(Find("Cam").activeSelf());
    EXPECT_EQ(Cash(), 1000);
    EXPECT_FALSE(Find("Ads/Notice").activeSelf());

    // Measured again on the next pass.
    ASSERT_TRUE(DriveThrough(30, 108.4f));
    EXPECT_EQ(text(), "<color=yellow>108</color> KM/h");
    game.Run(4.1);
    EXPECT_EQ(Cash(), 1500);
}

TEST_F(SpeedCameraTest, UnderSevenMetresASecondNothingIsMeasuredWhateverTheDashboardSays) {
    EXPECT_FALSE(DriveThrough(6.9f, 300));
    game.Run(5);
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_EQ(hub().SpeedCamSpeedText->text, "");
    EXPECT_EQ(Cash(), 1000);
    EXPECT_TRUE(volume().enabled());
    EXPECT_EQ(Find("Cam/Volume").GetComponent<SpeedCamTrigger>()->currentSpeed, 0);
}

TEST_F(SpeedCameraTest, APauseHoldsTheSequenceAtItsStepUntilResumed) {
    ASSERT_TRUE(DriveThrough(25, 95));
    game.Run(2.0);
    EXPECT_EQ(text(), "<color=#00E536>COMPLETED</color>");
    hub().PauseBtn();
    // Far more than the two seconds still to go, so a sequence that ignored the pause would have
    // paid by now.
    game.Run(30);
    EXPECT_EQ(text(), "<color=#00E536>COMPLETED</color>");
    EXPECT_TRUE(panel().activeSelf());
    EXPECT_EQ(Cash(), 1000);
    hub().ResumeBtn();
    interstitial().Close();
    // The paused time does not count: 2.0 + 1.9 = 3.9 s is still short of the payment, and the
    // next 0.2 s carries it past four.
    game.Run(1.9);
    EXPECT_EQ(Cash(), 1000);
    game.Run(0.2);
    EXPECT_EQ(Cash(), 1500);
}

}  // namespace
}  // namespace sc
