#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "modes/GameplayManager.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "props/Animationtexture.h"
#include "props/AutoDisable.h"
#include "props/DisableOnAnimComplete.h"
#include "props/ImageLookAt.h"
#include "props/MovePlayer.h"
#include "props/MovingPart.h"
#include "props/Optimizer.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

class ZonesTest : public ::testing::Test {
  protected:
    test::TestGame game;
    Physics physics{game.engine()};
    Scene& scene = game.engine().CreateScene("City");

    GameObject& Ground() {
        GameObject& g = scene.CreateRoot("Ground");
        g.transform().SetLocalScale({200, 1, 200});
        g.AddComponent<ShapeCollider>().shape = geometry::Shape::Plane;
        return g;
    }
    // A box standing in for the car, built like one: the root is tagged, its collider sits on an
    // untagged child. The free drive names it as its car.
    GameObject& Car(glm::vec3 at, bool withManager = true) {
        GameObject& car = scene.CreateRoot("Car");
        car.tag = "Player";
        car.transform().SetLocalPosition(at);
        car.AddComponent<Rigidbody>().mass = 1000;
        car.AddChild("Hull").AddComponent<BoxCollider>().size = {2, 1, 4};
        if (withManager) {
            GameObject& hub = scene.CreateRoot("GameplayManager");
            hub.SetActive(false);
            hub.AddComponent<GameplayManager>().Cars.push_back(&car);
            hub.SetActive(true);
        }
        return car;
    }
    GameObject& Zone(const std::string& name, glm::vec3 at, glm::vec3 size, GameObject& group) {
        GameObject& z = scene.CreateRoot(name);
        z.transform().SetLocalPosition(at);
        auto& box = z.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = true;
        box.SetEnabled(false);  // the zone turns its volume on itself
        z.AddComponent<Optimizer>().parent = &group;
        return z;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game.engine().Tick(frame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / frame + 0.5)); }
    double frame = 0.02;
    // Puts a car (no gravity, asleep in the air) somewhere and lets the triggers see it.
    void Teleport(GameObject& car, glm::vec3 to) {
        car.transform().SetLocalPosition(to);
        Frames(2);
    }
};

TEST_F(ZonesTest, AZoneShowsItsGroupOnlyWhileTheCarIsInsideAndSetsTheFarClipOnEntry) {
    GameObject& cam = scene.CreateRoot("Main Camera");
    Camera& camera = cam.AddComponent<Camera>();
    GameObject& district = scene.CreateRoot("District");
    GameObject& zone = Zone("Zone", {0, 0, 0}, {20, 10, 20}, district);
    Optimizer& opt = *zone.GetComponent<Optimizer>();
    opt._followCamera = &camera;
    opt._cameraFar = 350;
    GameObject& car = Car({100, 0, 0});
    car.GetComponent<Rigidbody>()->useGravity = false;
    Frames(2);
    EXPECT_FALSE(district.activeSelf());  // hidden at start
    EXPECT_TRUE(zone.GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(opt.colliderTrigger.get(), zone.GetComponent<BoxCollider>());
    Teleport(car, {0, 0, 0});
    EXPECT_TRUE(district.activeSelf());
    EXPECT_EQ(camera.farClipPlane, 350.0f);
    camera.farClipPlane = 900;
    Teleport(car, {100, 0, 0});
    EXPECT_FALSE(district.activeSelf());
    EXPECT_EQ(camera.farClipPlane, 900.0f);  // leaving leaves the clip alone

    // Something untagged passing through changes nothing.
    car.tag = "Untagged";
    Teleport(car, {0, 0, 0});
    EXPECT_FALSE(district.activeSelf());
}

TEST_F(ZonesTest, LeavingEitherOfTwoZonesThatShareAGroupHidesItWhileTheCarIsInTheOther) {
    GameObject& district = scene.CreateRoot("District");
    Zone("West", {-10, 0, 0}, {20, 10, 20}, district);
    Zone("East", {5, 0, 0}, {20, 10, 20}, district);  // overlaps West over x -5..0
    GameObject& car = Car({100, 0, 0});
    car.GetComponent<Rigidbody>()->useGravity = false;
    Frames(2);
    Teleport(car, {-2.5f, 0, 0});  // in both
    EXPECT_TRUE(district.activeSelf());
    Teleport(car, {-12, 0, 0});  // left East, still in West
    EXPECT_FALSE(district.activeSelf());
}

TEST_F(ZonesTest, ADisabledOnStartFalseZoneLeavesTheGroupShownUntilLeft) {
    GameObject& district = scene.CreateRoot("District");
    Zone("Zone", {0, 0, 0}, {20, 10, 20}, district).GetComponent<Optimizer>()->isDisabledOnStart =
        false;
    Frames(2);
    EXPECT_TRUE(district.activeSelf());
}

class PlatformTest : public ZonesTest {
  protected:
    // A kinematic deck shuttling 12 m east and back, with the carrier trigger on its top.
    GameObject& Ferry() {
        GameObject& deck = scene.CreateRoot("Ferry");
        deck.SetActive(false);
        deck.transform().SetLocalPosition({0, 0.5f, 0});
        deck.AddComponent<BoxCollider>().size = {10, 1, 10};
        deck.AddComponent<Rigidbody>().isKinematic = true;
        auto& m = deck.AddComponent<MovingPart>();
        m.pointA = {0, 0.5f, 0};
        m.pointB = {12, 0.5f, 0};
        m.MovingTime = 4;
        m.WaitingTime = 2;
        GameObject& top = deck.AddChild("Carrier");
        top.transform().SetLocalPosition({0, 1.5f, 0});
        auto& trigger = top.AddComponent<BoxCollider>();
        trigger.size = {9, 2, 9};
        trigger.isTrigger = true;
        top.AddComponent<MovePlayer>().SetCarParent = &deck;
        m.SetEnabled(false);  // set off by the case
        deck.SetActive(true);
        return deck;
    }
    void RideAndDriveOff() {
        Ground();
        GameObject& car = Car({0, 1.6f, 0});
        GameObject& deck = Ferry();
        // The car settles on the deck before it moves.
        Seconds(1);
        ASSERT_EQ(car.transform().parent(), &deck.transform());
        deck.GetComponent<MovingPart>()->SetEnabled(true);
        Seconds(0.04);
        const glm::vec3 start = car.transform().position();
        // The whole leg and into the rest: the car slips a little as the deck starts and stops.
        Seconds(4.9);
        EXPECT_EQ(deck.transform().localPosition(), glm::vec3(12, 0.5f, 0));
        glm::vec3 at = car.transform().position();
        EXPECT_NEAR(at.x - start.x, 12.0f, 0.3f);  // carried by the deck, not twice and not left
        EXPECT_NEAR(at.y, start.y, 0.05f);
        EXPECT_NEAR(at.z, start.z, 0.05f);
        EXPECT_EQ(car.transform().parent(), &deck.transform());
        EXPECT_LT(glm::length(car.GetComponent<Rigidbody>()->velocity()), 0.2f);

        // Driven off the deck's end onto the ground: out of the carrier, a root again, where it is.
        car.GetComponent<Rigidbody>()->SetVelocity({14, 0, 0});
        Seconds(2);
        EXPECT_EQ(car.transform().parent(), nullptr);
        EXPECT_GT(car.transform().position().x, 18.0f);
        EXPECT_NEAR(car.transform().position().y, 0.5f, 0.15f);
    }
};

// Frames and physics steps in step, and frames faster than steps (some frames see no step, so
// the deck moves unevenly from step to step).
TEST_F(PlatformTest, TheCarRidesTheMovingPlatformAndLeavesItWhereItStands) {
    RideAndDriveOff();
}
TEST_F(PlatformTest, TheCarRidesTheMovingPlatformAtSixtyFramesASecond) {
    frame = 1.0 / 60;
    RideAndDriveOff();
}

TEST_F(PlatformTest, ReparentingKeepsTheWorldPoseAndSize) {
    GameObject& deck = scene.CreateRoot("Deck");
    deck.transform().SetLocalPosition({5, 2, -3});
    deck.transform().SetEulerAngles({0, 30, 0});
    deck.transform().SetLocalScale({2, 2, 2});
    GameObject& car = scene.CreateRoot("Car");
    car.transform().SetLocalPosition({6, 3, -1});
    car.transform().SetEulerAngles({0, -45, 0});
    const glm::mat4 before = car.transform().WorldMatrix();
    MovePlayer::Reparent(car, &deck);
    EXPECT_EQ(car.transform().parent(), &deck.transform());
    const glm::mat4 under = car.transform().WorldMatrix();
    MovePlayer::Reparent(car, nullptr);
    EXPECT_EQ(car.transform().parent(), nullptr);
    const glm::mat4 after = car.transform().WorldMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(under[c][r], before[c][r], 1e-4f);
            EXPECT_NEAR(after[c][r], before[c][r], 1e-4f);
        }
}

TEST_F(PlatformTest, WithoutTheFreeDriveTheCarIsLeftWhereItIs) {
    Ground();
    GameObject& car = Car({0, 1.6f, 0}, false);
    Ferry();
    Frames(50);
    EXPECT_EQ(car.transform().parent(), nullptr);
}

TEST_F(ZonesTest, ASignTurnsWithTheCarFromTheFrameAfterItFindsIt) {
    GameObject& sign = scene.CreateRoot("Sign");
    sign.AddComponent<ImageLookAt>();
    GameObject& car = Car({0, 0, 0}, false);
    car.transform().SetEulerAngles({0, 60, 0});
    Frames(5);
    EXPECT_EQ(sign.transform().rotation(), glm::quat(1, 0, 0, 0));  // no free drive: never turns

    GameObject& hub = scene.CreateRoot("GameplayManager");
    hub.SetActive(false);
    hub.AddComponent<GameplayManager>().Cars.push_back(&car);
    hub.SetActive(true);
    Frames(1);
    EXPECT_EQ(sign.GetComponent<ImageLookAt>()->player.get(), &car);
    EXPECT_EQ(sign.transform().rotation(), glm::quat(1, 0, 0, 0));  // found this frame
    Frames(1);
    EXPECT_NEAR(glm::dot(sign.transform().forward(), car.transform().forward()), 1.0f, 1e-5f);
    car.transform().SetEulerAngles({0, -120, 0});
    Frames(1);
    EXPECT_NEAR(glm::dot(sign.transform().forward(), car.transform().forward()), 1.0f, 1e-5f);
}

TEST_F(ZonesTest, AScrollingTextureMovesByGameTimeAndOnlyAnEnabledRendererShowsIt) {
    GameObject& board = scene.CreateRoot("Billboard");
    MeshRenderer& r = board.AddComponent<MeshRenderer>();
    Animationtexture& a = board.AddComponent<Animationtexture>();
    game.Run(2);
    EXPECT_NEAR(a.uvOffset.x, -1.0f, 1e-3f);  // grows past a whole tile, no wrap
    EXPECT_EQ(r.GetTextureOffset("_MainTex"), a.uvOffset);
    r.SetEnabled(false);
    game.Run(1);
    EXPECT_NEAR(a.uvOffset.x, -1.5f, 1e-3f);
    EXPECT_NEAR(r.GetTextureOffset("_MainTex").x, -1.0f, 1e-3f);
    game.engine().time.timeScale = 0;
    r.SetEnabled(true);
    game.Run(1);
    EXPECT_NEAR(a.uvOffset.x, -1.5f, 1e-3f);
}

TEST_F(ZonesTest, SelfHidingObjectsHideThroughTheirBoundOperations) {
    GameObject& a = scene.CreateRoot("PopUp");
    GameObject& b = scene.CreateRoot("Banner");
    const std::pair<Component*, const char*> cases[] = {
        {&a.AddComponent<AutoDisable>(), "DisableObject"},
        {&b.AddComponent<DisableOnAnimComplete>(), "DisbaleAnimObject"},
    };
    for (auto [c, op] : cases) {
        SCOPED_TRACE(op);
        EXPECT_EQ(game.engine().registry().Call(*c, op, nullptr), "");
        EXPECT_FALSE(c->gameObject().activeSelf());
    }
}

}  // namespace
}  // namespace sc
