// What the high quality adds, checked without a window: the quality on the command line, the sky's
// scene data, the shadow map's fit to the view, and the tyre marks' ring.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/Quality.h"
#include "platform/render/Render.h"
#include "platform/render/TyreTracks.h"
#include "platform/render/gl/ShadowFit.h"
#include "program/CommandLine.h"
#include "tests/TestRegistry.h"

namespace fs = std::filesystem;

namespace sc {
namespace {

TEST(GraphicsQuality, TheCommandLineChoosesForTheRunAndRefusesOtherWords) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(ParseArgs({"--quality", "low"}, o, error)) << error;
    EXPECT_EQ(ParseQuality(o.quality), render::Quality::Low);
    for (const char* word : {"ultra", "HIGH", "1"}) {
        RunOptions bad;
        EXPECT_FALSE(ParseArgs({"--quality", word}, bad, error));
        EXPECT_EQ(error, std::string("--quality takes low or high, not \"") + word + "\"");
    }
    EXPECT_FALSE(ParseArgs({"--quality"}, o, error));
    EXPECT_EQ(error, "--quality needs a value");
}

class SkyScene : public testing::Test {
  protected:
    SkyScene()
        : dir_(fs::temp_directory_path() /
               ("stuntcity-sky-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name())),
          engine_(test::TestRegistry(), {.assets = dir_}) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
    }
    ~SkyScene() override { fs::remove_all(dir_); }

    // Builds a scene of one Sky with `fields`; the error message, or "" when it loaded.
    std::string Build(const std::string& fields) {
        std::ofstream(dir_ / "scenes/S.json")
            << R"({"objects":[{"name":"Sun","components":[{"type":"Sky","fields":)" + fields +
                   "}]}]}";
        Engine fresh(test::TestRegistry(), {.assets = dir_});
        Scene scene(fresh, "S");
        LoadError err;
        bool ok = fresh.loader().BuildScene("S", scene, err);
        if (ok) sky_ = scene.Find("Sun")->GetComponent<Sky>()->fog;
        return ok ? "" : err.Message();
    }

    fs::path dir_;
    Engine engine_;
    FogRange sky_;
};

TEST_F(SkyScene, FogComesFromTheSceneAndBadRangesNameTheirPlace) {
    EXPECT_EQ(Build(R"({"fog": [80, 420], "sunSize": 2})"), "");
    EXPECT_EQ(sky_, (FogRange{80, 420}));
    const char* bad[] = {R"([420, 80])", R"([-5, 100])", R"([100, 100])",
                         R"([10])",      R"("far")",     R"([0, "a"])"};
    for (const char* fog : bad) {
        SCOPED_TRACE(fog);
        const std::string m = Build(std::string(R"({"fog": )") + fog + "}");
        EXPECT_NE(m.find("S.json"), std::string::npos) << m;
        EXPECT_NE(m.find("/objects/0/components/0/fields/fog"), std::string::npos) << m;
        EXPECT_NE(m.find("0 <= start < end"), std::string::npos) << m;
    }
}

TEST_F(SkyScene, TheGameScenesSkiesAreValid) {
    // Every scene that draws a sky names its fog and keeps it inside the camera's far clip.
    for (const char* scene : {"CityGameplay", "StuntsGameplay", "ParkingGameplay", "Garage"}) {
        SCOPED_TRACE(scene);
        Engine e(test::TestRegistry(), {.assets = STUNTCITY_SOURCE_ASSETS});
        Scene s(e, scene);
        LoadError err;
        ASSERT_TRUE(e.loader().BuildScene(scene, s, err)) << err.Message();
        const Sky* sky = nullptr;
        const Camera* camera = nullptr;
        s.ForEach([&](GameObject& o) {
            if (auto* k = o.GetComponent<Sky>()) sky = k;
            if (auto* c = o.GetComponent<Camera>()) camera = c;
        });
        ASSERT_TRUE(sky);
        ASSERT_TRUE(camera);
        EXPECT_GT(sky->fog.end, 0);
        EXPECT_LE(sky->fog.end, camera->farClipPlane);
    }
}

// The shadow map holds everything the camera sees out to the shadow distance, for views and suns
// in any direction, so no shadow near the player is cut off.
TEST(ShadowFit, TheMapCoversTheNearViewWhereverTheCameraLooks) {
    struct Case {
        glm::vec3 eye, target, toLight;
        float fov;
    } cases[] = {
        {{0, 2, 0}, {0, 1, 10}, {0.4f, 1, 0.3f}, 60},         // a chase camera, a high sun
        {{100, 1.5f, -50}, {80, 1, -40}, {-1, 0.3f, 0}, 60},  // a low sun from the side
        {{0, 30, 0}, {1, 0, 0.5f}, {0, 1, 0}, 75},            // looking down, the sun overhead
        {{5, 1, 5}, {5, 40, 6}, {0.2f, 0.6f, -1}, 50},        // looking up at a tower
    };
    const float distance = 40;
    for (const Case& c : cases) {
        render::CameraData cam;
        cam.view = glm::lookAt(c.eye, c.target, glm::vec3(0, 1, 0));
        cam.position = c.eye;
        cam.fovDegrees = c.fov;
        cam.nearClip = 0.3f;
        cam.farClip = 600;
        const float aspect = 16.0f / 9.0f;
        const auto fit = render::gl::FitShadow(cam, aspect, c.toLight, distance, 2048);
        const glm::mat4 toMap = fit.TextureMatrix();
        const glm::mat4 world = glm::inverse(cam.view);
        const float tanY = std::tan(glm::radians(c.fov) * 0.5f), tanX = tanY * aspect;
        // Corners and inner points of the view between the near plane and the distance.
        for (float d : {cam.nearClip, 1.0f, 10.0f, 30.0f, distance})
            for (float x : {-1.0f, 0.0f, 1.0f})
                for (float y : {-1.0f, 0.0f, 1.0f}) {
                    const glm::vec3 p(world * glm::vec4(x * tanX * d, y * tanY * d, -d, 1));
                    const glm::vec3 t(toMap * glm::vec4(p, 1));
                    for (int k = 0; k < 3; ++k) {
                        EXPECT_GE(t[k], 0.0f) << "axis " << k << " at " << d << " m";
                        EXPECT_LE(t[k], 1.0f) << "axis " << k << " at " << d << " m";
                    }
                }
        // A tower 150 m tall just outside the view, toward the sun, still casts into the map.
        EXPECT_TRUE(fit.Touches(fit.center + glm::normalize(c.toLight) * 120.0f, 5));
        EXPECT_FALSE(fit.Touches(fit.center + glm::vec3(500, 0, 500), 5));
        // Fine enough for a car's shadow: about a tenth of a metre a texel, at most.
        EXPECT_LT(fit.texel, 0.13f);
    }
}

TEST(TyreMarks, TheRingKeepsTheNewestAndNeverGrows) {
    Ring<int> ring(4);
    struct Step {
        int add;
        std::vector<int> newestFirst;
    } steps[] = {{1, {1}},          {2, {2, 1}},       {3, {3, 2, 1}},   {4, {4, 3, 2, 1}},
                 {5, {5, 4, 3, 2}}, {6, {6, 5, 4, 3}}, {7, {7, 6, 5, 4}}};
    for (const Step& s : steps) {
        ring.Add(s.add);
        ASSERT_EQ(ring.size(), s.newestFirst.size());
        EXPECT_EQ(ring.capacity(), 4u);
        for (size_t i = 0; i < ring.size(); ++i) EXPECT_EQ(ring[i], s.newestFirst[i]) << s.add;
    }
    Ring<int> none(0);
    none.Add(1);
    EXPECT_EQ(none.size(), 0u);
}

class TyreTracksTest : public testing::Test {
  protected:
    TyreTracksTest() : engine_(test::TestRegistry(), {}) {}
    TyreTracks& Make() {
        GameObject& o = scene_.CreateRoot("Car");
        return o.AddComponent<TyreTracks>();
    }
    Engine engine_;
    Scene scene_{engine_, "S"};
};

TEST_F(TyreTracksTest, ASlideLeavesAJoinedMarkThatFadesAndAGripEndsIt) {
    TyreTracks& t = Make();
    const glm::vec3 up(0, 1, 0), side(1, 0, 0);
    // Sliding along +z a metre at a time: each step joins the last point to the new one.
    for (int i = 0; i <= 3; ++i) t.Tyre(0, {0, 0, float(i)}, side, up, 1.0f);
    ASSERT_EQ(t.marks().size(), 3u);
    EXPECT_EQ(t.marks()[0].fromLeft, t.marks()[1].toLeft);
    EXPECT_FLOAT_EQ(t.marks()[0].toRight.x - t.marks()[0].toLeft.x, t.markWidth);
    // Gripping ends the mark; sliding again starts a new one, not a strip across the gap.
    t.Tyre(0, {0, 0, 4}, side, up, 0.0f);
    t.Tyre(0, {0, 0, 5}, side, up, 1.0f);
    t.Tyre(0, {0, 0, 6}, side, up, 1.0f);
    ASSERT_EQ(t.marks().size(), 4u);
    EXPECT_FLOAT_EQ(t.marks()[0].fromLeft.z, 5.0f);
    // A jump of many metres in one frame (a respawn) draws nothing across.
    t.Tyre(0, {0, 0, 40}, side, up, 1.0f);
    EXPECT_EQ(t.marks().size(), 4u);

    const TyreTracks::Segment& s = t.marks()[0];
    const float born = s.born;
    EXPECT_FLOAT_EQ(t.MarkOpacity(s, born), t.markOpacity * s.strength);
    EXPECT_FLOAT_EQ(t.MarkOpacity(s, born + t.markSeconds / 2), t.markOpacity * s.strength / 2);
    EXPECT_EQ(t.MarkOpacity(s, born + t.markSeconds), 0.0f);
    EXPECT_EQ(t.MarkOpacity(s, born + t.markSeconds * 3), 0.0f);

    // Drawn as two triangles a segment while they show, none once faded.
    std::vector<render::EffectVertex> marks, smoke;
    t.AppendTriangles(marks, smoke, side, up);
    EXPECT_EQ(marks.size(), 4u * 6);
    EXPECT_TRUE(smoke.empty());
}

TEST_F(TyreTracksTest, LongSkidsWrapTheRingAndOnlyHardSlidesSmoke) {
    TyreTracks& t = Make();
    const glm::vec3 up(0, 1, 0), side(1, 0, 0);
    const size_t n = TyreTracks::kMarkSegments + 200;
    for (size_t i = 0; i <= n; ++i) t.Tyre(1, {0, 0, 0.5f * float(i)}, side, up, 0.8f);
    EXPECT_EQ(t.marks().size(), TyreTracks::kMarkSegments);
    EXPECT_FLOAT_EQ(t.marks()[0].toLeft.z, 0.5f * float(n));  // the newest kept

    t.SmokeFrom(1, {0, 0, 0}, {}, 0.4f, 1.0f);  // a light slide: marks, no smoke
    EXPECT_EQ(t.puffs().size(), 0u);
    t.SmokeFrom(1, {0, 0, 0}, {}, 1.0f, 10.0f);  // a long burnout fills the ring, no more
    EXPECT_EQ(t.puffs().size(), TyreTracks::kSmokePuffs);
}

}  // namespace
}  // namespace sc
