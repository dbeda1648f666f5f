/*
 * Checks how a car that has left the world is detected and put back on a road. The placement cases
 * call RoadRespawn directly, with no engine: one finds the nearest road point and heading, another
 * covers road lists that offer no place, and a third tests the limits of the world. The last case
 * joins these steps in a running game, where a car drops past the floor, is moved to the road and
 * must then stay there.
 */
#include <gtest/gtest.h>

#include <string>

#include "modes/GameplayManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "props/RoadRespawn.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

// Part of the city's grid: two north-south and two east-west roads.
std::vector<glm::vec4> Grid() {
    // A road is its two ends as x, z, x, z: {200, -480, 200, 480} runs north-south along x = 200.
    return {{0, -480, 0, 480}, {200, -480, 200, 480}, {-480, 0, 480, 0}, {-480, 200, 480, 200}};
}

TEST(RoadRespawnPlacement, TheNearestRoadPointHeadingAlongTheRoadTheWayTheCarFaced) {
    struct Case {
        const char* name;
        glm::vec3 at, forward;
        float laneOffset;
        glm::vec3 place, heading;
    };
    // The place is the closest point on the closest road, at a height of 0.6 whatever the car's
    // own. At (203, 198) the road z = 200 is 2 m away and x = 200 is 3 m, so the car goes to (203,
    // 200). The heading is the road direction that agrees with the flattened forward: {-1, 0, 0.1}
    // leans slightly to +z, so it gives +z. A lane offset shifts the place to the right of that
    // heading, +x going north and +z going west.
    const Case cases[] = {
        {"beside a road, facing along it", {5, -10, 100}, {0, 0, 1}, 0, {0, 0.6f, 100}, {0, 0, 1}},
        {"facing the other way", {5, -10, 100}, {0.3f, 0, -1}, 0, {0, 0.6f, 100}, {0, 0, -1}},
        {"facing across it", {-7, -10, 100}, {-1, 0, 0.1f}, 0, {0, 0.6f, 100}, {0, 0, 1}},
        {"past the world's edge", {520, 3, 30}, {1, 0, 0}, 0, {480, 0.6f, 0}, {1, 0, 0}},
        {"near a junction, the closer road",
         {203, -9, 198},
         {-1, 0, 0},
         0,
         {203, 0.6f, 200},
         {-1, 0, 0}},
        {"upside down, the forward tipped",
         {50, -9, 3},
         {0.2f, -0.9f, 0},
         0,
         {50, 0.6f, 0},
         {1, 0, 0}},
        {"in the right-hand lane, north", {5, -10, 50}, {0, 0, 1}, 4, {4, 0.6f, 50}, {0, 0, 1}},
        {"in the right-hand lane, west", {50, -10, 3}, {-1, 0, 0}, 4, {50, 0.6f, 4}, {-1, 0, 0}},
    };
    RoadRespawn r;
    r.roads = Grid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.laneOffset = c.laneOffset;
        RoadRespawn::Placement p;
        ASSERT_TRUE(r.NearestRoadPoint(c.at, c.forward, p));
        EXPECT_NEAR(glm::distance(p.position, c.place), 0, 1e-3f);
        EXPECT_NEAR(glm::distance(p.heading, c.heading), 0, 1e-5f);
    }
}

TEST(RoadRespawnPlacement, NoRoadsOrOnlyPointsGiveNoPlace) {
    RoadRespawn r;
    RoadRespawn::Placement p;
    EXPECT_FALSE(r.NearestRoadPoint({0, -10, 0}, {0, 0, 1}, p));
    // Both ends are the same point, so this road has no direction to take a heading from.
    r.roads = {{5, 5, 5, 5}};
    EXPECT_FALSE(r.NearestRoadPoint({0, -10, 0}, {0, 0, 1}, p));
}

TEST(RoadRespawnPlacement, OutOfTheWorldBelowTheFloorOrBeyondTheSquare) {
    RoadRespawn r;
    // The floor lies between y = -4.9 and -5.1 and the sides between 499 and 501 on x and z, with
    // no ceiling. Comparisons with NaN are false, so a check that only asks whether a limit is
    // passed would miss the last row.
    const std::pair<glm::vec3, bool> cases[] = {
        {{0, 0.5f, 0}, false},   {{0, -4.9f, 0}, false}, {{0, -5.1f, 0}, true},
        {{499, 0, -499}, false}, {{501, 0, 0}, true},    {{0, 0, -501}, true},
        {{0, 200, 0}, false},  // in the air above the city: it comes down by itself
        {{NAN, 0, 0}, true},
    };
    for (auto [at, out] : cases) EXPECT_EQ(r.OutOfWorld(at), out) << at.x << " " << at.y;
}

TEST(RoadRespawn, ACarFallingOffTheWorldIsPutBackOnTheRoadUprightAndAtRest) {
    test::TestGame game;
    Physics physics{game.engine()};
    Scene& scene = game.engine().CreateScene("City");
    GameObject& ground = scene.CreateRoot("Road");  // a strip of road; the rest is a drop
    ground.transform().SetLocalScale({16, 1, 400});
    ground.AddComponent<ShapeCollider>().shape = geometry::Shape::Plane;

    GameObject& car = scene.CreateRoot("Car");
    car.tag = "Player";
    car.transform().SetLocalPosition({30, 2, 60});  // off the road, over the drop
    // Tilted on purpose, so that standing upright at the end has to come from the respawn.
    car.transform().SetEulerAngles({20, 70, 35});
    car.AddComponent<Rigidbody>().mass = 1000;
    car.AddComponent<BoxCollider>().size = {2, 1, 4};
    GameObject& hub = scene.CreateRoot("GameplayManager");
    hub.SetActive(false);
    hub.AddComponent<GameplayManager>().Cars.push_back(&car);
    hub.SetActive(true);
    RoadRespawn& respawn = scene.CreateRoot("World").AddComponent<RoadRespawn>();
    respawn.roads = {{0, -200, 0, 200}};

    game.Run(1.0);  // falls to y = -3: not yet
    EXPECT_EQ(respawn.respawnCount, 0);
    // From y = 2 the car needs about 1.2 s to fall the 7 m to the floor, so the respawn comes
    // during this second.
    game.Run(1.0);
    ASSERT_EQ(respawn.respawnCount, 1);
    game.Run(1.0);  // it settles on the road and stays
    EXPECT_EQ(respawn.respawnCount, 1);
    glm::vec3 at = car.transform().position();
    EXPECT_NEAR(at.x, 0, 0.05f);
    EXPECT_NEAR(at.z, 60, 0.5f);
    // Half the box's height of 1: placed at 0.6, the car drops the last 0.1 onto the road.
    EXPECT_NEAR(at.y, 0.5f, 0.05f);
    EXPECT_GT(car.transform().up().y, 0.999f);
    // Either direction along the road will do here; the placement cases check which one is chosen.
    EXPECT_NEAR(std::abs(car.transform().forward().z), 1, 1e-3f);
    EXPECT_LT(glm::length(car.GetComponent<Rigidbody>()->velocity()), 0.05f);
}

}  // namespace
}  // namespace sc
