/*
 * Drives a car into breakable objects built from JSON scene text and checks what a break does: the
 * model and its hit volume go, the pieces appear and fly, and a reward may be paid. The fixture's
 * mission holds Glass, with a reward, at x = 0 and Plain, without one, at x = 20. Each test opens
 * the mission, then calls DriveInto, which stops at the frame of the break, so the checks after it
 * see that moment. Switching the mission off and on resets the objects, while the balances carry
 * on.
 */
#include <gtest/gtest.h>

#include "modes/DestructionMissionSettings.h"
#include "modes/GlassObjectTrigger.h"
#include "platform/physics/Collider.h"
#include "tests/modes/CityTestScene.h"

namespace sc {
namespace {

// One piece of a breakable object: a small body at a local offset from the object's centre.
std::string Piece(const std::string& name, const std::string& at) {
    return R"({"name": ")" + name + R"(", "transform": {"position": )" + at + R"(},
      "components": [{"type": "Rigidbody", "fields": {"mass": 1}},
                     {"type": "BoxCollider", "fields": {"size": [0.4, 0.4, 0.4]}},
                     {"type": "DestructibleObjectReset"}]})";
}

// A breakable object at (x, 1, 0): its model, a hit volume across the lane, three pieces left,
// right and above its centre, and `reward` (a CollectablesTrigger entry, or nothing).
std::string Breakable(const std::string& name, float x, const std::string& reward) {
    // The objects are children of Mission, so the full path needs that prefix; the paths starting
    // with ./ are looked up from the object itself.
    std::string self = "Mission/" + name;
    return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(x) +
           R"(, 1, 0]},
      "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 2, 1]}},
        {"type": "AudioSource", "fields": {"clip": "sounds/crash.wav"}},
        {"type": "GlassObjectTrigger", "fields": {"glassModel": "./Model", "destructibleParent": "./Pieces",
          "particleSound": ")" +
           self + R"(", "_collider": ")" + self + R"(",
          "scatterParts": ["./Pieces/Left", "./Pieces/Right", "./Pieces/Top"]}})" +
           (reward.empty() ? "" : ", " + reward) + R"(],
      "children": [{"name": "Model"}, {"name": "Pieces", "active": false, "children": [)" +
           Piece("Left", "[-1, 0, 0]") + ", " + Piece("Right", "[1, 0, 0]") + ", " +
           Piece("Top", "[0, 0.6, 0]") + "]}]}";
}

// The text begins with a comma because it is joined on after other entries of an object list. The
// parts run left, right, top for Glass and then for Plain, and a test indexes the saved positions
// in this order, so entry 1 is Glass's right piece.
std::string Mission(const std::string& reward) {
    return R"(, {"name": "Mission", "components": [{"type": "DestructionMissionSettings", "fields": {
        "glassModels": ["./Glass/Model", "./Plain/Model"],
        "_colliders": ["./Glass", "./Plain"],
        "destructibleParents": ["./Glass/Pieces", "./Plain/Pieces"],
        "shatterParts": ["./Glass/Pieces/Left", "./Glass/Pieces/Right", "./Glass/Pieces/Top",
                         "./Plain/Pieces/Left", "./Plain/Pieces/Right", "./Plain/Pieces/Top"]}}],
      "children": [)" +
           Breakable("Glass", 0, reward) + ", " + Breakable("Plain", 20, "") + "]}";
}

class GlassObjectTest : public test::CityTest {
  protected:
    void OpenMission(
        const std::string& reward =
            R"({"type": "CollectablesTrigger", "fields": {"rewardType": 0, "amount": 250}})") {
        // Both balances are written at every opening, so a test that opens twice starts from 1000
        // and 10 each time, whatever the previous round paid.
        game.store().WriteInt("CashValue", 1000);
        game.store().WriteInt("DiamondValue", 10);
        Open(Mission(reward));
    }
    GameObject& model(const std::string& glass) { return Find("Mission/" + glass + "/Model"); }
    GameObject& pieces(const std::string& glass) { return Find("Mission/" + glass + "/Pieces"); }
    GameObject& piece(const std::string& glass, const char* name) {
        return Find("Mission/" + glass + "/Pieces/" + name);
    }
    Collider& volume(const std::string& glass) {
        return *Find("Mission/" + glass).GetComponent<Collider>();
    }
    // Drives north along x into the object; true once the intact model is gone.
    bool DriveInto(const std::string& glass, float x) {
        GameObject& car = *hub().PlayerCar;
        car.transform().SetPosition({x, 1, -20});
        CarBody().SetVelocity({0, 0, 20});
        // From z = -20 at 20 m/s the car needs about a second to reach the object at z = 0, and
        // the 120 frames allow two. Leaving at the first frame with the model gone keeps the
        // pieces' speeds and the pop-up fresh for the caller's checks.
        for (int frame = 0; frame < 120; ++frame) {
            game.engine().Tick(1.0 / 60);
            if (!model(glass).activeSelf()) break;
        }
        // The car is halted and taken back to the start so that it neither rests in the volume nor
        // runs into the flying pieces.
        CarBody().SetVelocity({0, 0, 0});
        car.transform().SetPosition({x, 1, -20});
        return !model(glass).activeSelf();
    }
    // Works on the loaded scene without reopening it, so the balances are kept: after 1250 a
    // further break of Glass gives 1500.
    void ResetMission() {
        Find("Mission").SetActive(false);
        Find("Mission").SetActive(true);
    }
};

TEST_F(GlassObjectTest, BreakingPaysItsRewardWithThePopUpAndThePiecesFlyApartAndGoAfterTwoSeconds) {
    // Type 0 adds to cash, 1000 + 250 = 1250, and type 1 to diamonds, 10 + 5 = 15; the other
    // balance must stay at its opening value.
    struct Case {
        const char* reward;
        int cash, diamonds;
        const char* popup;
        const char* text;
    } cases[] = {
        {R"({"type": "CollectablesTrigger", "fields": {"rewardType": 0, "amount": 250}})", 1250, 10,
         "Hud/CashPopup", "Cash +250"},
        {R"({"type": "CollectablesTrigger", "fields": {"rewardType": 1, "amount": 5}})", 1000, 15,
         "Hud/DiamondPopup", "Diamond +5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OpenMission(c.reward);
        ASSERT_TRUE(DriveInto("Glass", 0));
        EXPECT_FALSE(volume("Glass").enabled());
        EXPECT_TRUE(pieces("Glass").activeSelf());
        // Pushed away from the object's centre at once, not merely dropped.
        EXPECT_LT(piece("Glass", "Left").GetComponent<Rigidbody>()->velocity().x, -3);
        EXPECT_GT(piece("Glass", "Right").GetComponent<Rigidbody>()->velocity().x, 3);
        EXPECT_GT(piece("Glass", "Top").GetComponent<Rigidbody>()->velocity().y, 3);
        EXPECT_TRUE(Find("Mission/Glass").GetComponent<AudioSource>()->isPlaying());
        EXPECT_EQ(Cash(), c.cash);
        EXPECT_EQ(Diamonds(), c.diamonds);
        EXPECT_TRUE(Find(c.popup).activeSelf());
        EXPECT_EQ(Find(std::string(c.popup) + "/Text").GetComponent<Text>()->text, c.text);
        EXPECT_EQ(OneShots(), 1u);  // the pick-up sound
        // 1.9 s is just short of the two seconds and 1.9 + 0.15 = 2.05 s just past them, which
        // pins down when the pieces are hidden.
        game.Run(1.9);
        EXPECT_TRUE(pieces("Glass").activeSelf());
        game.Run(0.15);
        EXPECT_FALSE(pieces("Glass").activeSelf());
        EXPECT_FALSE(model("Glass").activeSelf());  // gone until the mission is reset
    }
}

TEST_F(GlassObjectTest, AnObjectWithoutARewardBreaksAndPaysNothingWithNoPickUpSound) {
    OpenMission();
    // The volumes are 4 wide, so Plain's covers x = 18 to 22 and Glass's -2 to 2; a car driven
    // along x = 20 stays well clear of Glass.
    ASSERT_TRUE(DriveInto("Plain", 20));
    EXPECT_TRUE(pieces("Plain").activeSelf());
    EXPECT_EQ(Cash(), 1000);
    EXPECT_EQ(Diamonds(), 10);
    EXPECT_FALSE(Find("Hud/CashPopup").activeSelf());
    EXPECT_FALSE(Find("Hud/DiamondPopup").activeSelf());
    EXPECT_EQ(OneShots(), 0u);
    EXPECT_TRUE(model("Glass").activeSelf());  // its neighbour is untouched
}

TEST_F(GlassObjectTest, BreakingTwiceNeedsAMissionResetAndEachBreakPaysAgain) {
    OpenMission();
    glm::vec3 home = piece("Glass", "Left").transform().position();
    ASSERT_TRUE(DriveInto("Glass", 0));
    EXPECT_EQ(Cash(), 1250);
    // Three seconds outlast the two-second hide, so pieces seen active after this would mean a
    // second break.
    game.Run(3);
    DriveInto("Glass", 0);
    EXPECT_FALSE(pieces("Glass").activeSelf());  // nothing left to break
    EXPECT_EQ(Cash(), 1250);

    ResetMission();
    EXPECT_TRUE(model("Glass").activeSelf());
    EXPECT_TRUE(volume("Glass").enabled());
    EXPECT_FALSE(pieces("Glass").activeSelf());
    game.Run(0.5);
    ASSERT_TRUE(DriveInto("Glass", 0));
    EXPECT_EQ(Cash(), 1500);
    // The pieces start again from where they first stood, and from rest.
    Rigidbody& left = *piece("Glass", "Left").GetComponent<Rigidbody>();
    EXPECT_LT(glm::distance(piece("Glass", "Left").transform().position(), home), 0.5f);
    EXPECT_LT(left.velocity().x, -3);
    EXPECT_LT(std::abs(left.velocity().z), 2);
}

TEST_F(GlassObjectTest, ResettingWhilePiecesFlyPutsEveryPieceHomeAndTheModelsBack) {
    OpenMission();
    DestructionMissionSettings& mission =
        *Find("Mission").GetComponent<DestructionMissionSettings>();
    ASSERT_TRUE(mission.isSaved);
    ASSERT_EQ(mission._positions.size(), 6u);
    const glm::vec3 home = mission._positions[1];  // Glass/Right
    EXPECT_NEAR(home.x, 1, 1e-4);
    ASSERT_TRUE(DriveInto("Glass", 0));
    ASSERT_TRUE(DriveInto("Plain", 20));
    // Half a second is well inside the two seconds before the hide, so the reset finds the pieces
    // still out and that hide still pending.
    game.Run(0.5);
    EXPECT_GT(glm::distance(piece("Glass", "Right").transform().position(), home), 1.0f);

    ResetMission();
    for (const char* glass : {"Glass", "Plain"}) {
        SCOPED_TRACE(glass);
        EXPECT_TRUE(model(glass).activeSelf());
        EXPECT_TRUE(volume(glass).enabled());
        EXPECT_FALSE(pieces(glass).activeSelf());
    }
    // shatterParts and _positions run in parallel: entry i of one is the home of entry i of the
    // other, so both must keep the same length and order.
    for (size_t i = 0; i < mission.shatterParts.size(); ++i) {
        GameObject& p = *mission.shatterParts[i];
        EXPECT_LT(glm::distance(p.transform().position(), mission._positions[i]), 1e-4f)
            << p.Path();
        // The pieces themselves stay active; it is their inactive parent that hides them, ready
        // for the next break to show them through it.
        EXPECT_TRUE(p.activeSelf());
    }
    // The hide scheduled at the hit still comes and finds the pieces already put away.
    game.Run(2);
    EXPECT_TRUE(model("Glass").activeSelf());
    ASSERT_TRUE(DriveInto("Glass", 0));
    // 1000 + 250 for the first break, nothing for Plain, and 250 for the break after the reset.
    EXPECT_EQ(Cash(), 1500);
}

}  // namespace
}  // namespace sc
