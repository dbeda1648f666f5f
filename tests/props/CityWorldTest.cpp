#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "modes/GameplayManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/CarController.h"
#include "props/RoadRespawn.h"
#include "tests/TestRegistry.h"

namespace sc {
namespace {

// The generated city as the game loads it, with physics.
class CityWorldTest : public ::testing::Test {
  protected:
    CityWorldTest() {
        engine.services().store = store.get();
        Log::Clear();
        std::string error;
        world = engine.Instantiate("City/World", scene, &error);
        EXPECT_NE(world, nullptr) << error;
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
    Scene& scene = engine.CreateScene("City");
    GameObject* world = nullptr;
};

// The world-space box round a unit shape drawn or collided under `o`'s transform.
struct Bounds {
    glm::vec3 lo{1e9f}, hi{-1e9f};
};
Bounds BoundsOf(const GameObject& o, glm::vec3 center = {0, 0, 0}, glm::vec3 size = {1, 1, 1}) {
    Bounds b;
    const glm::mat4 m = o.transform().WorldMatrix();
    for (int i = 0; i < 8; ++i) {
        glm::vec3 c = center + size * glm::vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f,
                                                i & 4 ? 0.5f : -0.5f);
        glm::vec3 w = glm::vec3(m * glm::vec4(c, 1));
        b.lo = glm::min(b.lo, w);
        b.hi = glm::max(b.hi, w);
    }
    return b;
}

template <class F>
void ForEachObject(GameObject& o, F&& f) {
    f(o);
    for (auto& c : o.children()) ForEachObject(*c, f);
}

TEST_F(CityWorldTest, RoadsAreClearAndTheReservedBlocksEmpty) {
    ASSERT_NE(world, nullptr);
    for (const char* group : {"Downtown", "Houses", "Harbour", "Park", "Ground", "Roads"})
        EXPECT_NE(world->Find(group), nullptr) << group;
    const float lines[] = {-400, -200, 0, 200, 400};
    int checked = 0;
    for (const char* group : {"Downtown", "Houses", "Harbour", "Park"})
        ForEachObject(*world->Find(group), [&](GameObject& o) {
            std::vector<Bounds> parts;
            if (o.GetComponent<MeshRenderer>()) parts.push_back(BoundsOf(o));
            if (auto* box = o.GetComponent<BoxCollider>(); box && !box->isTrigger)
                parts.push_back(BoundsOf(o, box->center, box->size));
            for (const Bounds& b : parts) {
                ++checked;
                const std::string where = o.Path();
                // Nothing stands within 8 m of a centreline, below the height a car may jump.
                if (b.lo.y < 8)
                    for (float l : lines) {
                        EXPECT_FALSE(b.lo.x < l + 8 && b.hi.x > l - 8 && b.lo.z < 480 &&
                                     b.hi.z > -480)
                            << where << " is on the road x = " << l;
                        EXPECT_FALSE(b.lo.z < l + 8 && b.hi.z > l - 8 && b.lo.x < 480 &&
                                     b.hi.x > -480)
                            << where << " is on the road z = " << l;
                    }
                // The downtown plaza and the harbour yard: nothing inside the pavements.
                for (float cz : {300.0f, -300.0f})
                    EXPECT_FALSE(b.lo.x < 388 && b.hi.x > 212 && b.lo.z < cz + 88 &&
                                 b.hi.z > cz - 88)
                        << where << " is in the reserved block at (300, " << cz << ")";
            }
        });
    EXPECT_GT(checked, 1000);
}

TEST_F(CityWorldTest, TheHarbourLiftCarriesACarUpToTheDeckAndItDrivesOff) {
    ASSERT_NE(world, nullptr);
    GameObject* lift = world->Find("Harbour/Lift");
    ASSERT_NE(lift, nullptr);
    std::string error;
    GameObject* car = engine.Instantiate("Cars/Hatchback", scene, &error);
    ASSERT_NE(car, nullptr) << error;
    car->SetActive(false);
    car->transform().SetLocalPosition(lift->transform().position() + glm::vec3(-1, 1.0f, 0));
    car->transform().SetEulerAngles({0, 90, 0});  // facing the deck, east
    GameObject& hub = scene.CreateRoot("GameplayManager");
    hub.SetActive(false);
    hub.AddComponent<GameplayManager>().Cars.push_back(car);
    hub.SetActive(true);  // activates the car

    Run(6.5);  // the whole way up
    EXPECT_EQ(car->transform().parent(), &lift->transform());
    EXPECT_GT(car->transform().position().y, 6.1f);
    EXPECT_LT(std::abs(car->transform().position().x - lift->transform().position().x), 3.0f);

    engine.input.driving.throttle = 0.6f;
    Run(2.5);
    engine.input.driving = {};
    Run(1);
    glm::vec3 at = car->transform().position();
    EXPECT_EQ(car->transform().parent(), nullptr);  // off the lift, its own again
    EXPECT_GT(at.x, 348.0f);                        // on the deck
    EXPECT_GT(at.y, 6.1f);
    EXPECT_FALSE(Log::Contains("failed"));
}

// What the tyres feel where: the roads are asphalt, the kerbed pavements and paved lots pavement,
// the green lots and the verge beyond the edge grass.
TEST_F(CityWorldTest, EachGroundHasTheSurfaceItLooksLike) {
    ASSERT_NE(world, nullptr);
    physics.Flush();
    struct Case {
        const char* what;
        glm::vec3 at;
        float rollingResistance;
    };
    for (Case c :
         {Case{"a road", {0, 5, 100}, 0.012f}, Case{"a junction", {200, 5, 200}, 0.012f},
          Case{"a pavement", {10, 5, 100}, 0.018f}, Case{"a downtown lot", {100, 5, 100}, 0.018f},
          Case{"a houses' lot", {-100, 5, 300}, 0.08f}, Case{"the park", {-100, 5, -300}, 0.08f},
          Case{"the verge", {0, 5, 600}, 0.08f}}) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // Straight down onto the ground, past whatever stands on it.
        glm::vec3 from = c.at;
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(physics.Raycast(from, {0, -1, 0}, 20, kAllLayers, &hit));
            if (hit.point.y < 0.2f) break;
            from = hit.point - glm::vec3(0, 0.01f, 0);
        }
        ASSERT_LT(hit.point.y, 0.2f);
        EXPECT_FLOAT_EQ(hit.collider->rollingResistance, c.rollingResistance)
            << hit.collider->gameObject().name;
    }
}

// Straight off the end of a road at 200 km/h: the edge's boards give way, the car runs on onto
// the verge with most of its speed, the HUD warns it from 40 m before the edge, and three seconds
// beyond the edge it is back on the road, at rest.
TEST_F(CityWorldTest, TheEdgeWarnsAndNeverStopsACarDeadAndTheCarIsBroughtBack) {
    ASSERT_NE(world, nullptr);
    std::string error;
    GameObject* car = engine.Instantiate("Cars/Hatchback", scene, &error);
    ASSERT_NE(car, nullptr) << error;
    car->SetActive(false);
    car->transform().SetLocalPosition({2, 0.6f, 440});
    GameObject& hub = scene.CreateRoot("GameplayManager");
    hub.SetActive(false);
    hub.AddComponent<GameplayManager>().Cars.push_back(car);
    hub.SetActive(true);
    GameObject& warning = scene.CreateRoot("EdgeWarning");
    warning.SetActive(false);
    auto& text = warning.AddComponent<Text>();
    auto* respawn = world->GetComponent<RoadRespawn>();
    respawn->warning.Reset(&warning);
    respawn->warningText.Reset(&text);
    Run(1);
    auto* body = car->GetComponent<Rigidbody>();
    auto* cc = car->GetComponent<CarController>();
    engine.input.driving = {1, 0, 0, true, false};  // full throttle and boost
    body->SetVelocity({0, 0, 215 / 3.6f});
    float before = 0, worstStep = 0, last = 0;
    bool warned = false, counted = false;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        engine.Tick(1.0 / 60);
        if (respawn->respawnCount > 0) break;
        const float z = car->transform().position().z;
        const float kmh = cc->speed;
        if (z < 490) before = kmh;
        if (z > 490 && z < 520) worstStep = std::max(worstStep, last - kmh);
        last = kmh;
        if (z < 455) {
            EXPECT_FALSE(warning.activeSelf()) << z;
        }
        if (z > 466 && z < 495) {  // the warning follows on the next frame
            EXPECT_TRUE(warning.activeSelf()) << z;
            warned = warned || text.text == "TURN BACK: the city ends here";
        }
        if (z > 502)
            counted = counted || text.text.rfind("Leaving the city: back on the road in", 0) == 0;
        if (z > 500 && z < 520) {
            EXPECT_GT(kmh, before * 0.6f) << "at " << z;
        }
    }
    EXPECT_GT(before, 180);
    EXPECT_LT(worstStep, 25) << "km/h lost in one frame at the edge";
    EXPECT_TRUE(warned);
    EXPECT_TRUE(counted);
    ASSERT_EQ(respawn->respawnCount, 1);
    engine.input.driving = {};
    Run(1);
    EXPECT_FALSE(warning.activeSelf());
    const glm::vec3 at = car->transform().position();
    EXPECT_LT(std::abs(at.x), 8.0f);
    EXPECT_LT(at.z, 451);
    EXPECT_LT(car->transform().forward().z, -0.99f);  // back into the city
    EXPECT_LT(cc->speed, 2);
}

}  // namespace
}  // namespace sc
