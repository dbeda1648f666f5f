/*
 * Steps the loaded stunt scene frame by frame and asks the physics world, after each frame, what
 * surrounds the camera and what lies between it and the car. The fixture supplies an engine, an
 * in-memory save store and the physics world; the store is how the test picks a course, so the
 * level must be written before the scene loads. Courses without a loop are skipped, and counters
 * kept during the drive prove afterwards that the car really went round.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "modes/StuntsGameplay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SaveStore.h"
#include "platform/vehicle/FollowCamera.h"
#include "tests/TestRegistry.h"

namespace sc {
namespace {

// The real stunt scene: on every course with a loop, driven through it on held throttle and boost
// as a player does, the chase camera is never inside a collider nor behind one.
class StuntsLoopCameraTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Clear(); }
    Engine engine{test::TestRegistry(), [] {
                      Engine::Options o;
                      o.assets = STUNTCITY_SOURCE_ASSETS;
                      o.seed = 3;
                      return o;
                  }()};
    // Must come after engine: the initialiser hands the engine a raw pointer, while ownership
    // stays here.
    std::unique_ptr<SaveStore> store = [this] {
        auto s = SaveStore::InMemory();
        engine.services().store = s.get();
        return s;
    }();
    Physics physics{engine};
};

TEST_F(StuntsLoopCameraTest, TheChaseCameraStaysOutsideTheTrackThroughEveryLoop) {
    int loops = 0;
    for (int level = 0;; ++level) {
        store->WriteInt("SelectedStuntLevel", level);
        engine.LoadScene("StuntsGameplay");
        engine.Tick(0);
        auto* g = engine.FindComponent<StuntsGameplay>();
        ASSERT_NE(g, nullptr);
        // The course count is known once the scene is loaded, so the index one past the last is
        // loaded too before the loop ends.
        if (level >= static_cast<int>(g->_stuntsLevels.size())) break;
        GameObject* course = g->_stuntsLevels[static_cast<size_t>(level)].get();
        GameObject* loop = nullptr;
        for (const auto& c : course->children())
            if (c->name.rfind("Loop", 0) == 0) loop = c.get();
        if (!loop) continue;
        SCOPED_TRACE("course " + std::to_string(level));
        ++loops;
        GameObject& car = *g->_currentPlayerCar.get();
        const Rigidbody* body = car.GetComponent<Rigidbody>();
        GameObject& camera = *g->_followCamera.get();
        ASSERT_NE(camera.GetComponent<FollowCamera>(), nullptr);
        const glm::vec3 loopAt = loop->transform().position();
        int pulledIn = 0, upsideDown = 0;
        engine.input.driving = {1, 0, 0, false, false};
        for (int frame = 0; frame < 60 * 12; ++frame) {
            if (frame == 60 * 4) engine.input.driving.boost = true;
            engine.Tick(1.0 / 60);
            const glm::vec3 cam = camera.transform().position();
            const glm::vec3 carAt = car.transform().position();
            std::string where = "frame " + std::to_string(frame);
            // Inside a collider: anything solid but the car round the camera's point.
            for (Collider* c : physics.OverlapSphere(cam, 0.05f))
                EXPECT_EQ(c->attachedRigidbody(), body)
                    << where << ": the camera is inside " << c->gameObject().name;
            // Behind one: the line from the camera to the car meets only the car.
            RaycastHit hit;
            // The ray stops at the car's own position, so whatever lies beyond the car can't count
            // as hiding it.
            if (physics.Raycast(cam, carAt - cam, glm::distance(cam, carAt), kAllLayers, &hit)) {
                EXPECT_EQ(hit.rigidbody, body)
                    << where << ": " << hit.collider->gameObject().name << " hides the car";
            }
            if (glm::distance(cam, carAt) < 6) ++pulledIn;
            // An up.y below -0.5 means tilted more than 120 degrees from upright.
            if (car.transform().up().y < -0.5f) ++upsideDown;
            // Done 40 m past the loop, or at once on failing, which the check after the drive then
            // reports.
            if (carAt.z > loopAt.z + 40 || g->_failScreen.get()->activeSelf()) break;
        }
        EXPECT_GT(upsideDown, 10) << "the car went round the loop";
        EXPECT_GT(pulledIn, 0) << "the track was in the camera's way at some point";
        EXPECT_FALSE(g->_failScreen.get()->activeSelf());
        engine.input.driving = {};
    }
    // Without this the test would pass if no course had a loop at all.
    EXPECT_GE(loops, 1);
}

}  // namespace
}  // namespace sc
