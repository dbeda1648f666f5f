#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "modes/StuntLevelFailTrigger.h"
#include "modes/StuntsGameplay.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SaveStore.h"
#include "tests/TestRegistry.h"

namespace sc {
namespace {

// The shipped stunt scene, loaded from the assets folder with no physics, sound or window.
class StuntCoursesTest : public ::testing::Test {
  protected:
    StuntCoursesTest() {
        Engine::Options o;
        o.assets = STUNTCITY_SOURCE_ASSETS;
        engine = std::make_unique<Engine>(test::TestRegistry(), o);
        engine->services().store = store.get();
        engine->LoadScene("StuntsGameplay");
        engine->Tick(0);
    }

    struct Box {
        glm::mat4 world, toLocal;
        glm::vec3 center, size;
        std::string name;
    };
    // Solid boxes (the road, with every other solid piece) and the fail volumes of one course.
    void Collect(GameObject& level, std::vector<Box>& solid, std::vector<Box>& fail) {
        level.ForEach([&](GameObject& o) {
            const auto* box = o.GetComponent<BoxCollider>();
            if (!box) return;
            const glm::mat4 m = o.transform().WorldMatrix();
            Box b{m, glm::inverse(m), box->center, box->size, o.name};
            if (o.GetComponent<StuntLevelFailTrigger>())
                fail.push_back(b);
            else if (!box->isTrigger)
                solid.push_back(b);
        });
    }
    static bool Inside(const Box& v, glm::vec3 p) {
        const glm::vec3 local = glm::vec3(v.toLocal * glm::vec4(p, 1)) - v.center;
        const glm::vec3 half = v.size * 0.5f;
        return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y &&
               std::abs(local.z) <= half.z;
    }

    std::unique_ptr<SaveStore> store = SaveStore::InMemory();
    std::unique_ptr<Engine> engine;
};

// A fail volume belongs under the road: nowhere on a drivable surface, across its whole width and
// along its whole length (every 0.5 m across, every 2 m along, 0.3 m over the surface), may a car
// on the road be inside one. The banked turns' inner edges sink lowest.
TEST_F(StuntCoursesTest, NoFailVolumeReachesAboveAnyRoadSurface) {
    auto* g = dynamic_cast<StuntsGameplay*>(engine->FindComponent("StuntsGameplay"));
    ASSERT_TRUE(g);
    ASSERT_EQ(g->_stuntsLevels.size(), 8u);
    for (size_t i = 0; i < g->_stuntsLevels.size(); ++i) {
        GameObject* level = g->_stuntsLevels[i].get();
        ASSERT_TRUE(level);
        level->SetActive(true);
        std::vector<Box> solid, fail;
        Collect(*level, solid, fail);
        ASSERT_FALSE(fail.empty()) << "course " << i;
        ASSERT_GT(solid.size(), 3u) << "course " << i;
        int samples = 0;
        for (const Box& b : solid) {
            const glm::vec3 across = glm::vec3(b.world[0]) * b.size.x;
            const glm::vec3 along = glm::vec3(b.world[2]) * b.size.z;
            const glm::vec3 up = glm::normalize(glm::vec3(b.world[1]));
            const glm::vec3 top =
                glm::vec3(b.world * glm::vec4(b.center + glm::vec3(0, b.size.y / 2, 0), 1));
            const int nx = static_cast<int>(glm::length(across) / 0.5f) + 1;
            const int nz = static_cast<int>(glm::length(along) / 2.0f) + 1;
            for (int x = 0; x <= nx; ++x)
                for (int z = 0; z <= nz; ++z) {
                    const glm::vec3 p = top + across * (float(x) / nx - 0.5f) +
                                        along * (float(z) / nz - 0.5f) + up * 0.3f;
                    ++samples;
                    for (const Box& v : fail)
                        ASSERT_FALSE(Inside(v, p))
                            << "course " << i << ": " << v.name << " holds (" << p.x << ", " << p.y
                            << ", " << p.z << "), 0.3 m over " << b.name;
                }
        }
        EXPECT_GT(samples, 1000) << "course " << i;
        level->SetActive(false);
    }
}

// The courses rise in difficulty: each has more turns and jumps together than the one before,
// and neither fewer jumps nor fewer turns.
TEST_F(StuntCoursesTest, EachCourseHasMoreTurnsAndJumpsThanTheOneBefore) {
    auto* g = dynamic_cast<StuntsGameplay*>(engine->FindComponent("StuntsGameplay"));
    ASSERT_TRUE(g);
    int turns = -1, jumps = -1;
    for (size_t i = 0; i < g->_stuntsLevels.size(); ++i) {
        GameObject* level = g->_stuntsLevels[i].get();
        ASSERT_TRUE(level);
        int t = 0, j = 0;
        for (auto& piece : level->children()) {
            if (piece->name.rfind("Turn", 0) == 0) ++t;
            const auto* ramp = piece->GetComponent<ShapeCollider>();
            if (ramp && ramp->shape == geometry::Shape::Ramp) ++j;
        }
        SCOPED_TRACE(testing::Message()
                     << "course " << i << ": " << t << " turns, " << j << " jumps");
        EXPECT_GT(t + j, turns + jumps);
        EXPECT_GE(t, turns);
        EXPECT_GE(j, jumps);
        turns = t;
        jumps = j;
    }
}

// The first course with physics and the first car, to put the car where a player can leave it.
class StuntCarTest : public ::testing::Test {
  protected:
    StuntCarTest() {
        Engine::Options o;
        o.assets = STUNTCITY_SOURCE_ASSETS;
        engine = std::make_unique<Engine>(test::TestRegistry(), o);
        engine->services().store = store.get();
        physics = std::make_unique<Physics>(*engine);
        engine->LoadScene("StuntsGameplay");
        engine->Tick(0);
        engine->Tick(0);
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5); ++i) engine->Tick(0.02);
    }

    std::unique_ptr<SaveStore> store = SaveStore::InMemory();
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Physics> physics;
};

// A car crawling along the road's edge can drop its outer wheels over it and come to rest on its
// body, upright, with no wheel on the ground to drive it off: that run is stuck and fails like
// one that ends on its roof. The first course's road is 14 m wide, its edges at x = -7 and 7.
TEST_F(StuntCarTest, ACarHungOnTheRoadsEdgeFailsButOneStandingOnItsWheelsDoesNot) {
    auto* g = dynamic_cast<StuntsGameplay*>(engine->FindComponent("StuntsGameplay"));
    ASSERT_TRUE(g);
    GameObject* car = g->_currentPlayerCar.get();
    ASSERT_TRUE(car);
    struct Case {
        float x;  // the car's centre across the road
        bool fails;
    } cases[] = {{6.6f, true}, {-6.6f, true}, {5.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x = " << c.x);
        if (g->failed()) g->RespawnBtn();
        car->transform().SetPosition({c.x, 10.6f, 30});
        car->transform().SetRotation(glm::quat(1, 0, 0, 0));
        car->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
        Run(1.0);
        ASSERT_FALSE(g->failed()) << "it failed before it had come to rest";
        Run(3.0);
        EXPECT_GT(car->transform().position().y, 9.5f) << "it fell off instead";
        EXPECT_EQ(g->failed(), c.fails);
    }
}

// A car that stops on a banked turn near its sunken inner edge is on the road: neither a fail
// volume nor the run guard may end the run (the autopilot once failed there, 1.2 m from the edge).
TEST_F(StuntCarTest, ACarRestingOnABankedTurnNearItsInnerEdgeIsNotFailed) {
    store->WriteInt("SelectedStuntLevel", 4);  // the banked esses
    engine->LoadScene("StuntsGameplay");
    engine->Tick(0);
    engine->Tick(0);
    auto* g = dynamic_cast<StuntsGameplay*>(engine->FindComponent("StuntsGameplay"));
    ASSERT_TRUE(g);
    GameObject* car = g->_currentPlayerCar.get();
    ASSERT_TRUE(car);
    const GameObject* middle = g->_stuntsLevels[4]->Find("Turn0/Seg18");
    ASSERT_TRUE(middle) << "the first turn's middle segment";
    // Across the segment toward the turn's centre (a right turn's inside is its right).
    const Transform& seg = middle->transform();
    const glm::vec3 inward = glm::normalize(glm::vec3(seg.right().x, 0, seg.right().z));
    const glm::vec3 above = seg.position() + inward * (7.0f - 1.2f) + glm::vec3(0, 3, 0);
    RaycastHit road;
    ASSERT_TRUE(physics->Raycast(above, {0, -1, 0}, 10, kAllLayers, &road));
    ASSERT_LT(road.point.y, 9.2f) << "the inner side of the bank sits lower than the road";
    car->transform().SetPosition(road.point + glm::vec3(0, 0.8f, 0));
    car->transform().SetRotation(
        glm::angleAxis(glm::radians(seg.eulerAngles().y), glm::vec3(0, 1, 0)));
    car->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Run(4.0);
    EXPECT_FALSE(g->failed());
    EXPECT_GT(car->transform().position().y, road.point.y) << "it slid off the bank";
}

}  // namespace
}  // namespace sc
