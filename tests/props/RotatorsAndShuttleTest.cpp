/*
 * Ticks a real Engine frame by frame and compares where props end up with angles and positions
 * worked out by hand. The rotator cases run one second at two frame and step rates, so a turn
 * counted per second, per frame or per step shows by whether its total doubles. The MovingPart
 * cases follow a platform between two points through rests, pauses and hiding; ShuttleTest builds
 * it on the engine and scene it inherits from PropMotionTest. The last test repeats the hiding
 * with a kinematic body and asks Physics by raycast, so the transform and the body are checked
 * apart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "props/CoinRotation.h"
#include "props/ConstantRotation.h"
#include "props/MovingPart.h"
#include "props/RotatingFan.h"
#include "props/RotatingPart.h"
#include "props/rotate.h"
#include "tests/TestRegistry.h"

namespace sc {
namespace {

class PropMotionTest : public ::testing::Test {
  protected:
    // Runs after engine and scene are built, so whatever their construction logged is dropped as
    // well.
    PropMotionTest() { Log::Clear(); }
    // Must stay above scene, whose initialiser calls it: members are initialised in the order they
    // are declared.
    Engine engine{test::TestRegistry(), Engine::Options{}};
    Scene& scene = engine.CreateScene("Props");
};

// How far and about which world axis an object turned between two rotations.
struct Turn {
    // From 0 to 180, because TurnBetween takes the shorter way round: 200 about +Y would read as
    // 160 about -Y. The largest turn expected here is 100.
    float degrees;
    glm::vec3 axis;
};
Turn TurnBetween(glm::quat from, glm::quat to) {
    // Solves to = d * from, with d on the world's side, so the axis comes out in world coordinates
    // and not in the object's own.
    glm::quat d = to * glm::inverse(from);
    // d and -d are the same rotation; with w at or above zero the angle is at most 180 degrees.
    if (d.w < 0) d = -d;
    return {glm::degrees(glm::angle(d)), glm::normalize(glm::axis(d))};
}

TEST_F(PropMotionTest, RotatorsTurnAboutTheirAxesAndOnlyTheFrameOrStepRatesDependOnTheRate) {
    // The object starts yawed 90 degrees right, so its own axes differ from the world's: own Z is
    // world +X, own X is world -Z.
    struct Case {
        const char* name;
        std::function<void(GameObject&)> add;
        glm::vec3 worldAxis;
        float degreesAt60Hz;     // one second of frames at 60 Hz, steps of 0.02 s
        float degreesAtDoubled;  // the same second at 120 Hz frames and 0.01 s steps
    };
    const Case cases[] = {
        {"ConstantRotation, per second about its own Z",
         [](GameObject& o) { o.AddComponent<ConstantRotation>().rotationSpeed = 30; },
         {1, 0, 0},
         30,
         30},
        {"rotate, per second about its own axes",
         [](GameObject& o) {
             // The vector holds axis and rate in one: 40 degrees a second about own X, so one
             // second gives 40 at either rate.
             o.AddComponent<rotate>().axis = {40, 0, 0};
         },
         {0, 0, -1},
         40,
         40},
        {"CoinRotation, per frame about the world's Y",
         [](GameObject& o) { o.AddComponent<CoinRotation>().rotation = 0.5f; },
         {0, 1, 0},
         30,
         60},
        {"RotatingFan, per step about the world's Z",
         [](GameObject& o) { o.AddComponent<RotatingFan>().rotation = 0.5f; },
         {0, 0, 1},
         25,
         50},
        {"RotatingPart, per step about its own X",
         [](GameObject& o) {
             auto& p = o.AddComponent<RotatingPart>();
             p.angle = RotatingPart::Angle::X;
             p.Speed = 0.5f;
         },
         {0, 0, -1},
         25,
         50},
        {"RotatingPart, per step about its own Z",
         [](GameObject& o) {
             auto& p = o.AddComponent<RotatingPart>();
             p.angle = RotatingPart::Angle::Z;
             // One degree a step: 50 steps of 0.02 s make 50, 100 steps of 0.01 s make 100.
             p.Speed = 1;
         },
         {1, 0, 0},
         50,
         100},
    };
    for (const Case& c : cases) {
        for (bool doubled : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (doubled ? ", doubled rates" : ""));
            // A new engine for each run, so no prop and no left-over step time carries into the
            // next.
            Engine e{test::TestRegistry(), Engine::Options{}};
            e.time.fixedDeltaTime = doubled ? 0.01f : 0.02f;
            Scene& s = e.CreateScene("Turn");
            GameObject& o = s.CreateRoot("Prop");
            o.transform().SetEulerAngles({0, 90, 0});
            // Taken before the rotator is added, so a turn made while adding it would count too.
            const glm::quat before = o.transform().rotation();
            c.add(o);
            const int frames = doubled ? 120 : 60;
            for (int i = 0; i < frames; ++i) e.Tick(1.0 / frames);
            Turn t = TurnBetween(before, o.transform().rotation());
            // At 0.5 degrees a step the margin forgives one step more or less; at 1 degree a step
            // it does not.
            EXPECT_NEAR(t.degrees, doubled ? c.degreesAtDoubled : c.degreesAt60Hz, 0.6f);
            // Both are unit vectors, so the dot is 1 only for the same direction; turning the
            // wrong way round would give -1.
            EXPECT_NEAR(glm::dot(t.axis, c.worldAxis), 1.0f, 1e-3f);
        }
    }
}

TEST_F(PropMotionTest, ARotatingPartWithAnAxisOutsideTheListStaysStill) {
    GameObject& o = scene.CreateRoot("Prop");
    auto& p = o.AddComponent<RotatingPart>();
    p.angle = static_cast<RotatingPart::Angle>(7);  // scene data may hold any integer
    for (int i = 0; i < 30; ++i) engine.Tick(1.0 / 60);
    // Compared exactly, so even a tiny drift over the 30 frames fails.
    EXPECT_EQ(o.transform().rotation(), glm::quat(1, 0, 0, 0));
}

class ShuttleTest : public PropMotionTest {
  protected:
    ShuttleTest() {
        GameObject& dock = scene.CreateRoot("Dock");
        dock.transform().SetLocalPosition({100, 0, 0});  // the points are relative to the parent
        platform = &dock.AddChild("Platform");
        // Inactive while the part is added and filled in, so it first runs with both points and
        // times set.
        platform->SetActive(false);
        shuttle = &platform->AddComponent<MovingPart>();
        shuttle->pointA = {0, 0, 0};
        shuttle->pointB = {0, 3, 9};
        shuttle->MovingTime = 3;
        shuttle->WaitingTime = 2;
        platform->SetActive(true);
    }
    // Relative to the dock: x stays 0 here while the platform's world x is 100.
    glm::vec3 At() const { return platform->transform().localPosition(); }
    GameObject* platform = nullptr;
    MovingPart* shuttle = nullptr;
};

TEST_F(ShuttleTest, ALegEndsExactlyOnItsEndPointOnTheFrameItsTimeIsUp) {
    struct Case {
        const char* name;
        double frame;
        // The first whole number of frames to reach 3 s: 180 / 60 = 3, and 5 * 0.7 = 3.5 where 4 *
        // 0.7 = 2.8 falls short.
        int framesToEnd;  // counting the frame that starts the leg
    };
    for (Case c : {Case{"60 Hz", 1.0 / 60, 180}, Case{"uneven 0.7 s frames", 0.7, 5},
                   Case{"third-second frames", 1.0 / 3, 9}}) {
        SCOPED_TRACE(c.name);
        Engine e{test::TestRegistry(), Engine::Options{}};
        // Above the longest frame, 0.7 s, so that frame counts in full.
        e.time.maximumDeltaTime = 1;
        Scene& s = e.CreateScene("Shuttle");
        GameObject& o = s.CreateRoot("Platform");
        o.SetActive(false);
        auto& m = o.AddComponent<MovingPart>();
        m.pointB = {0, 0, 9};
        o.SetActive(true);
        // Stops one frame short of the end. With 0.7 s frames that is 2.8 s of 3, or z = 8.4,
        // still under 9.
        for (int i = 1; i < c.framesToEnd; ++i) {
            e.Tick(c.frame);
            ASSERT_LT(o.transform().localPosition().z, 9.0f) << "frame " << i;
        }
        e.Tick(c.frame);
        // Exact: the 0.5 s by which five 0.7 s frames overrun the leg must not carry the platform
        // past its end.
        EXPECT_EQ(o.transform().localPosition(), glm::vec3(0, 0, 9));
    }
}

TEST_F(ShuttleTest, ItRestsAtEachEndAndGoesBackAndForthForever) {
    engine.Tick(1.0 / 60);
    EXPECT_NEAR(At().z, 9.0f / 180, 1e-4f);  // the first step is taken on the first frame
    auto run = [&](double s) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not
        // lose one.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine.Tick(1.0 / 60);
    };
    // A cycle is 3 s out, 2 s rest, 3 s back, 2 s rest. With the first frame the clock reads about
    // 3.02 here, then 4.92 (rest ends at 5), 6.52 (half way back), 8.02 (back at pointA) and 10.12
    // (0.12 s into the next leg, z about 0.35).
    run(3);
    EXPECT_EQ(At(), shuttle->pointB);
    run(1.9);  // resting
    EXPECT_EQ(At(), shuttle->pointB);
    run(1.6);  // on the way back, half way by now
    EXPECT_NEAR(At().z, 4.5f, 0.4f);
    run(1.5);
    EXPECT_EQ(At(), shuttle->pointA);
    run(2 + 0.1);  // rested, and off again
    EXPECT_GT(At().z, 0.0f);
    run(10);  // a whole cycle later it is as far along again
    EXPECT_NEAR(At().z, 0.3f, 0.15f);
    EXPECT_EQ(platform->transform().position().x, 100.0f);
}

TEST_F(ShuttleTest, APauseStopsItMidLegAndItGoesOnFromThere) {
    for (int i = 0; i < 90; ++i) engine.Tick(1.0 / 60);
    const glm::vec3 mid = At();
    EXPECT_NEAR(mid.z, 4.5f, 0.1f);
    engine.time.timeScale = 0;
    // Ten seconds of frames at zero time scale, far more than the 1.5 s left of the leg.
    for (int i = 0; i < 600; ++i) engine.Tick(1.0 / 60);
    EXPECT_EQ(At(), mid);
    engine.time.timeScale = 1;
    // 90 frames before the pause and 90 after make the 180 of a whole leg, so no frame may be lost
    // to the pause.
    for (int i = 0; i < 90; ++i) engine.Tick(1.0 / 60);
    EXPECT_EQ(At(), shuttle->pointB);
}

TEST_F(ShuttleTest, HiddenAndShownAgainItGoesOnFromWhereItWas) {
    for (int i = 0; i < 90; ++i) engine.Tick(1.0 / 60);
    const float mid = At().z;
    // Hides the dock and not the platform, whose own active flag stays set; it is hidden through
    // its parent.
    platform->transform().parent()->gameObject().SetActive(false);  // its district's zone left
    for (int i = 0; i < 300; ++i) engine.Tick(1.0 / 60);
    platform->transform().parent()->gameObject().SetActive(true);
    engine.Tick(1.0 / 60);
    // One frame moves it 0.05. Had the 5 s of hiding counted, it would be far from mid.
    EXPECT_NEAR(At().z, mid, 0.2f);
    for (int i = 0; i < 90; ++i) engine.Tick(1.0 / 60);
    EXPECT_EQ(At(), shuttle->pointB);
    for (int i = 0; i < 60 * 5; ++i) engine.Tick(1.0 / 60);  // rested, and on the way back
    EXPECT_LT(At().z, 9.0f);
}

// The same with a kinematic body, as a ferry or a lift carries the car: the body follows the leg
// on the physics clock, which must skip the hidden time too.
TEST(KinematicShuttle, HiddenAndShownAgainItGoesOnFromMidLeg) {
    Engine engine{test::TestRegistry(), Engine::Options{}};
    // Built before the scene and its bodies, on the same engine whose ticks drive the shuttle.
    Physics physics{engine};
    Scene& scene = engine.CreateScene("Ferry");
    GameObject& dock = scene.CreateRoot("Dock");
    GameObject& ferry = dock.AddChild("Ferry");
    ferry.SetActive(false);
    auto& body = ferry.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    ferry.AddComponent<BoxCollider>().size = {4, 1, 4};
    auto& shuttle = ferry.AddComponent<MovingPart>();
    shuttle.pointB = {0, 0, 30};
    shuttle.MovingTime = 3;
    ferry.SetActive(true);
    auto run = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Tick(1.0 / 60);
    };
    // Where the physics has the ferry: straight down onto its deck.
    auto deckZ = [&](float z) {
        // The deck reaches 2 either side of its centre, so a hit at z and a miss at z + 2.5 put
        // the body from 2 behind z to just under 0.5 ahead. A body left at its old place or run on
        // to the end fails one of the two rays.
        return physics.Raycast({0, 5, z}, {0, -1, 0}, 10) &&
               !physics.Raycast({0, 5, z + 2.5f}, {0, -1, 0}, 10);
    };
    run(1.5);
    const float mid = ferry.transform().localPosition().z;
    ASSERT_NEAR(mid, 15, 0.5f);
    dock.SetActive(false);
    run(5);
    dock.SetActive(true);
    run(0.1);
    // 30 units in 3 s is 10 a second, so 0.1 s after showing adds 1.
    EXPECT_NEAR(ferry.transform().localPosition().z, mid + 1, 0.5f);
    EXPECT_TRUE(deckZ(ferry.transform().localPosition().z));
    // 1.5 + 0.1 + 1.5 = 3.1 s shown in all, just past the 3 s leg.
    run(1.5);
    EXPECT_EQ(ferry.transform().localPosition(), shuttle.pointB);
    EXPECT_TRUE(deckZ(30));
}

}  // namespace
}  // namespace sc
