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
#include "platform/render/Render.h"
#include "platform/store/SaveStore.h"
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

}  // namespace
}  // namespace sc
