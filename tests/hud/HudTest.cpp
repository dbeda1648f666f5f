// The driving HUD's map, goal arrow, goal hints and cash counter on the real scenes, entered as a
// --scene run enters them (the long-lived objects first).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "hud/CashCounter.h"
#include "hud/GoalHint.h"
#include "hud/Minimap.h"
#include "hud/WayMarker.h"
#include "modes/ParkingFinishPoint.h"
#include "modes/ParkingGameplay.h"
#include "modes/StuntLevel.h"
#include "modes/StuntsFinishPoint.h"
#include "modes/StuntsGameplay.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/CarController.h"
#include "profile/GameCenter.h"
#include "tests/TestRegistry.h"

namespace sc {
namespace {

class HudTest : public ::testing::Test {
  protected:
    HudTest() { engine.services().store = store.get(); }

    // The scene as a --scene run starts it; the store keeps what earlier loads wrote.
    void Open(const std::string& scene) {
        if (!booted_) {
            std::string error;
            Scene& boot = engine.CreateScene("Boot");
            ASSERT_NE(engine.Instantiate("Persistent", boot, &error), nullptr) << error;
            engine.Tick(0);
            booted_ = true;
        }
        Log::Clear();
        engine.LoadScene(scene);
        engine.Tick(0);
        engine.Tick(1.0 / 60);
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Tick(1.0 / 60);
    }
    GameObject& Find(const std::string& path) {
        GameObject* o = engine.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& One() {
        T* found = nullptr;
        engine.ForEachActive<T>([&found](T& c) { found = &c; });
        EXPECT_NE(found, nullptr);
        return *found;
    }
    GameObject& Car() { return One<CarController>().gameObject(); }
    void Place(glm::vec3 at, float yaw) {
        Car().transform().SetPosition(at);
        Car().transform().SetRotation(Transform::Euler({0, yaw, 0}));
        One<CarController>().ResetMotion();
    }

    Engine engine{test::TestRegistry(), [] {
                      Engine::Options o;
                      o.assets = STUNTCITY_SOURCE_ASSETS;
                      o.seed = 3;
                      return o;
                  }()};
    std::unique_ptr<SaveStore> store = SaveStore::InMemory();
    Physics physics{engine};

  private:
    bool booted_ = false;
};

float Wrap(float degrees) {
    return std::remainder(degrees, 360.0f);
}

// The city's cameras stand beside the roads; the map reaches 220 m from the car.
TEST_F(HudTest, TheMinimapShowsTheRoadsAndCamerasNearTheCarAndNothingFarther) {
    Open("CityGameplay");
    Minimap& map = One<Minimap>();
    ASSERT_EQ(map.range, 220);
    Place({0, 0.6f, -120}, 0);
    engine.Tick(1.0 / 60);

    // Of the ten roads, those within reach of (0, -120): x = 0 and +-200, z = 0 and -200.
    const auto roads = map.RoadShapes();
    EXPECT_EQ(roads.size(), 5u);
    for (const auto& shape : roads)
        for (glm::vec2 p : shape) EXPECT_LE(glm::length(p), map.range + 0.01f);

    struct Case {
        const char* camera;
        bool shown;
    } cases[] = {
        {"StartRoad", true},    // 60 m ahead
        {"HarbourRoad", true},  // 212 m east
        {"NorthRoad", false},   // 231 m north
        {"Boulevard", false},   // far to the north-east
        {"SouthShore", false},  // on the south shore
        {"WestAvenue", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        const glm::vec3 at =
            Find(std::string("SpeedCameras/") + c.camera + "/Camera").transform().position();
        EXPECT_EQ(map.MapPoint(at).has_value(), c.shown);
    }
    auto count = [&](Minimap::Marker::Kind kind) {
        int n = 0;
        for (const auto& m : map.Markers()) n += m.kind == kind;
        return n;
    };
    EXPECT_EQ(count(Minimap::Marker::Kind::Camera), 2);
    EXPECT_EQ(count(Minimap::Marker::Kind::Mission), 1);  // the panes on the road ahead
    // A camera that has paid is put away, and leaves the map with it.
    Find("SpeedCameras/StartRoad/Camera").SetActive(false);
    EXPECT_EQ(count(Minimap::Marker::Kind::Camera), 1);

    // In the downtown plaza, its mission's area is there instead; all of its glass broken, it
    // shows as done.
    Place({300, 0.6f, 200}, 0);
    engine.Tick(1.0 / 60);
    EXPECT_EQ(count(Minimap::Marker::Kind::Mission), 1);
    EXPECT_EQ(map.AreaShapes().size(), 1u);
    for (int k = 1; k <= 8; ++k)
        Find("Missions/Plaza/Mission/Kiosk" + std::to_string(k) + "/Model").SetActive(false);
    EXPECT_EQ(count(Minimap::Marker::Kind::Mission), 0);
    EXPECT_EQ(count(Minimap::Marker::Kind::MissionDone), 1);
}

TEST_F(HudTest, TheMapTurnsWithTheCarOrKeepsNorthUpAndTheChoiceIsKept) {
    Open("CityGameplay");
    Minimap& map = One<Minimap>();
    EXPECT_FALSE(map.northUp);  // a new install turns the map
    // A point 50 m north of the car, seen on the map for each heading and choice.
    struct Case {
        float yaw;
        bool northUp;
        glm::vec2 north;  // map metres, x right, y up
        float arrow;
    } cases[] = {
        {0, false, {0, 50}, 0},    {90, false, {-50, 0}, 0},  {180, false, {0, -50}, 0},
        {-90, false, {50, 0}, 0},  {0, true, {0, 50}, 0},     {90, true, {0, 50}, 90},
        {180, true, {0, 50}, 180}, {-90, true, {0, 50}, -90}, {30, true, {0, 50}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("yaw " + std::to_string(c.yaw) + (c.northUp ? ", north up" : ", turning"));
        if (map.northUp != c.northUp) map.ToggleNorthUp();
        Place({0, 0.6f, -120}, c.yaw);
        engine.Tick(1.0 / 60);
        const auto p = map.MapPoint(Car().transform().position() + glm::vec3(0, 0, 50));
        ASSERT_TRUE(p.has_value());
        EXPECT_NEAR(p->x, c.north.x, 0.2f);
        EXPECT_NEAR(p->y, c.north.y, 0.2f);
        EXPECT_NEAR(Wrap(map.arrowDegrees() - c.arrow), 0, 0.2f);
    }
    ASSERT_TRUE(map.northUp);
    EXPECT_EQ(store->ReadInt("MinimapNorthUp"), 1);
    Open("CityGameplay");
    EXPECT_TRUE(One<Minimap>().northUp);
    One<Minimap>().ToggleNorthUp();
    EXPECT_EQ(store->ReadInt("MinimapNorthUp"), 0);
    Open("CityGameplay");
    EXPECT_FALSE(One<Minimap>().northUp);
}

// The angle from the camera's view to the goal, clockwise, on the ground.
float BearingFromView(const Transform& view, glm::vec3 from, glm::vec3 to) {
    const glm::vec2 ahead = glm::normalize(glm::vec2(view.forward().x, view.forward().z));
    const glm::vec2 d{to.x - from.x, to.z - from.z};
    return glm::degrees(std::atan2(glm::dot(d, glm::vec2(ahead.y, -ahead.x)), glm::dot(d, ahead)));
}

TEST_F(HudTest, TheParkingArrowPointsAtTheBayAsTheCameraLooksAndGoesWhenParked) {
    Open("ParkingGameplay");
    WayMarker& marker = One<WayMarker>();
    const ParkingFinishPoint& bay = One<ParkingFinishPoint>();
    const glm::vec3 bayAt =
        bay.transform().TransformPoint(bay.gameObject().GetComponent<Collider>()->center);
    const glm::vec3 start = Car().transform().position();
    // From the start, then turned on the spot both ways, once the chase camera has swung round.
    for (float turn : {0.0f, 90.0f, -60.0f, 180.0f}) {
        SCOPED_TRACE("turned " + std::to_string(turn));
        Place(start, Car().transform().eulerAngles().y + turn);
        Run(3);
        ASSERT_TRUE(marker.hasGoal);
        EXPECT_NEAR(glm::length(marker.goal - bayAt), 0, 0.01f);
        const Transform& view = Camera::main(engine)->transform();
        const float expected = BearingFromView(view, Car().transform().position(), bayAt);
        EXPECT_NEAR(Wrap(marker.arrowDegrees - expected), 0, 0.5f);
        EXPECT_NEAR(marker.distance,
                    glm::length(glm::vec2(bayAt.x - Car().transform().position().x,
                                          bayAt.z - Car().transform().position().z)),
                    0.01f);
    }
    // Facing away from the bay, the arrow points back.
    EXPECT_GT(std::abs(marker.arrowDegrees), 150);
    One<ParkingGameplay>().LevelCompleted();
    engine.Tick(1.0 / 60);
    EXPECT_FALSE(marker.hasGoal);
}

TEST_F(HudTest, TheStuntArrowMarksTheNextCheckpointThenTheFinish) {
    Open("StuntsGameplay");
    StuntsGameplay& stunts = One<StuntsGameplay>();
    StuntLevel& level = *stunts.currentLevel();
    ASSERT_FALSE(level._checkpoints.empty());
    WayMarker& marker = One<WayMarker>();
    const StuntsFinishPoint& finish = One<StuntsFinishPoint>();
    const glm::vec3 finishAt =
        finish.transform().TransformPoint(finish.gameObject().GetComponent<Collider>()->center);
    // -1: none passed yet.
    for (int passed = -1; passed < static_cast<int>(level._checkpoints.size()); ++passed) {
        SCOPED_TRACE("passed " + std::to_string(passed));
        stunts._firstCheckpointCollected = passed >= 0;
        level._currentCheckpoint = std::max(passed, 0);
        engine.Tick(1.0 / 60);
        ASSERT_TRUE(marker.hasGoal);
        const size_t next = static_cast<size_t>(passed + 1);
        const glm::vec3 expected = next < level._checkpoints.size()
                                       ? level._checkpoints[next]->transform().position()
                                       : finishAt;
        EXPECT_NEAR(glm::length(marker.goal - expected), 0, 0.01f);
    }
    // The checkpoint's volume moves the goal on when the car passes through it.
    stunts._firstCheckpointCollected = false;
    level._currentCheckpoint = 0;
    Place(level._checkpoints[0]->transform().position(), 0);
    Run(0.1);
    EXPECT_TRUE(stunts._firstCheckpointCollected);
    const glm::vec3 after =
        level._checkpoints.size() > 1 ? level._checkpoints[1]->transform().position() : finishAt;
    EXPECT_NEAR(glm::length(marker.goal - after), 0, 0.01f);
    stunts.FailLevel();
    engine.Tick(1.0 / 60);
    EXPECT_FALSE(marker.hasGoal);
}

TEST_F(HudTest, EachLevelSaysItsGoal) {
    struct Case {
        const char* scene;
        int parkingLevel;
        const char* goal;
    } cases[] = {
        {"StuntsGameplay", 0, "Reach the finish"},
        {"ParkingGameplay", 0, "Park in the marked bay"},
        {"ParkingGameplay", 7, "Park in the marked bay"},  // the marked bay takes any entry
        {"CityGameplay", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.parkingLevel));
        store->WriteInt("SelectedParkingLevel", c.parkingLevel);
        Open(c.scene);
        GoalHint* hint = nullptr;
        engine.ForEachActive<GoalHint>([&hint](GoalHint& h) { hint = &h; });
        ASSERT_NE(hint, nullptr);  // a first run shows the controls in every mode
        EXPECT_EQ(hint->goal, c.goal);
        EXPECT_EQ(hint->goalText->text, c.goal);
        EXPECT_EQ(hint->goalPanel->activeSelf(), *c.goal != 0);
    }
    // A bay that wants the whole car inside, or the car slow, says so.
    for (const bool inside : {true, false}) {
        SCOPED_TRACE(inside ? "car inside" : "slower than");
        Open("ParkingGameplay");
        engine.ForEachActive<ParkingFinishPoint>([inside](ParkingFinishPoint& p) {
            if (inside)
                p.carInside = true;
            else
                p.slowerThanKmh = 5;
        });
        EXPECT_EQ(GoalHint::GoalOf(engine), "Stop inside the lines");
    }
}

TEST_F(HudTest, TheHintFadesAfterTheFirstInputAndTheControlsShowOnTheFirstRunOnly) {
    // The first input may be a driving control, or a click (the pause button) with the clock
    // stopped: the fade counts real time.
    struct Case {
        const char* scene;
        const char* mode;
        bool click;
    } cases[] = {{"StuntsGameplay", "Stunts", false}, {"ParkingGameplay", "Parking", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Open(c.scene);
        GoalHint& hint = One<GoalHint>();
        GameObject& object = hint.gameObject();
        Text& goal = *hint.goalText;
        EXPECT_TRUE(hint.showsControls);
        EXPECT_TRUE(hint.controls->activeSelf());
        Run(3);  // no input: it stays
        EXPECT_TRUE(object.activeSelf());
        EXPECT_EQ(hint.alpha, 1);
        EXPECT_FALSE(store->Contains(std::string("ControlsShown_") + c.mode));
        if (c.click) {
            engine.time.timeScale = 0;
            engine.input.SetButton(0, true);
        } else {
            engine.input.driving.throttle = 1;
        }
        engine.Tick(1.0 / 60);
        engine.input.BeginFrame();
        engine.input.SetButton(0, false);
        EXPECT_TRUE(hint.fading);
        EXPECT_EQ(store->ReadInt(std::string("ControlsShown_") + c.mode), 1);
        Run(0.3);
        EXPECT_GT(hint.alpha, 0.2f);
        EXPECT_LT(hint.alpha, 0.8f);
        EXPECT_NEAR(goal.color.a, hint.alpha, 0.01f);
        Run(0.4);
        EXPECT_FALSE(object.activeSelf());
        engine.input.driving = {};
        engine.time.timeScale = 1;

        // The next run says the goal alone.
        Open(c.scene);
        GoalHint& again = One<GoalHint>();
        EXPECT_FALSE(again.showsControls);
        EXPECT_FALSE(again.controls->activeSelf());
        EXPECT_TRUE(again.gameObject().activeSelf());
        EXPECT_FALSE(again.goal.empty());
    }
    // Free drive has no goal: once its controls were shown there is nothing to say.
    store->WriteInt("ControlsShown_City", 1);
    Open("CityGameplay");
    EXPECT_FALSE(Find("Hud/GoalHint").activeSelf());
}

TEST_F(HudTest, TheCashCounterCountsUpToEachRewardAndShowsASpendAtOnce) {
    store->WriteInt("CashValue", 1000);
    Open("CityGameplay");
    CashCounter& counter = One<CashCounter>();
    Text& amount = *counter.amountText;
    GameObject& gain = counter.gainText->gameObject();
    EXPECT_EQ(amount.text, "1,000");
    EXPECT_FALSE(gain.activeSelf());

    GameCenter::gameCenter->AddCash(300);
    Run(counter.countSeconds * 0.4);
    EXPECT_GT(counter.shown, 1000);
    EXPECT_LT(counter.shown, 1300);
    EXPECT_TRUE(gain.activeSelf());
    EXPECT_EQ(counter.gainText->text, "+300");
    // A second reward while it counts: on from the number shown, to the new balance.
    const int midway = counter.shown;
    GameCenter::gameCenter->AddCash(1500);
    engine.Tick(1.0 / 60);
    EXPECT_GE(counter.shown, midway);
    EXPECT_EQ(counter.gainText->text, "+1500");
    Run(counter.countSeconds + 0.1);
    EXPECT_EQ(counter.shown, 2800);
    EXPECT_EQ(amount.text, "2,800");
    EXPECT_FALSE(gain.activeSelf());
    EXPECT_FLOAT_EQ(amount.transform().localScale().x, 1);

    GameCenter::gameCenter->AddCash(-2000);
    engine.Tick(1.0 / 60);
    EXPECT_EQ(amount.text, "800");
    EXPECT_FALSE(gain.activeSelf());
}

}  // namespace
}  // namespace sc
