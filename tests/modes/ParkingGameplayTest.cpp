#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "modes/LevelReplay.h"
#include "modes/ParkingFinishPoint.h"
#include "modes/ParkingGameplay.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/store/SaveStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/FollowCamera.h"
#include "tests/TestRegistry.h"

namespace sc {
namespace {

// The real parking scene, its eight levels and six cars, on a store in memory.
class ParkingGameplayTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Clear(); }

    ParkingGameplay& Load(int level = -2, int car = -2) {
        if (level != -2) store->WriteInt("SelectedParkingLevel", level);
        if (car != -2) store->WriteInt("SelectedCar", car);
        engine.LoadScene("ParkingGameplay");
        engine.Tick(0);
        auto* g = engine.FindComponent<ParkingGameplay>();
        EXPECT_NE(g, nullptr);
        return *g;
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Tick(1.0 / 60);
    }
    GameObject& Car(const ParkingGameplay& g) { return *g._currentPlayerCar.get(); }
    // Puts the car (at rest) at a point on the active level, facing along `yaw`.
    void Place(GameObject& car, glm::vec3 at, float yawDegrees) {
        car.transform().SetPosition(at);
        car.transform().SetRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
        car.GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    }
    // Where a car stands inside the active level's bay, and the heading that drives it in.
    struct BayPose {
        glm::vec3 at;
        float yaw;
        // The way a car faces driving into the bay, on the ground.
        glm::vec3 inward() const {
            return {std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))};
        }
    };
    BayPose Bay(const ParkingGameplay& g) {
        const GameObject* level = g._parkingLevels[static_cast<size_t>(g.level())].get();
        const ParkingFinishPoint* bay = level->GetComponentInChildren<ParkingFinishPoint>();
        const Transform& t = bay->gameObject().transform();
        const glm::vec3 f = t.forward();
        return {t.position() + f * 1.9f + glm::vec3(0, 0.55f, 0),
                glm::degrees(std::atan2(f.x, f.z))};
    }
    ParkingFinishPoint& BayOf(const ParkingGameplay& g) {
        const GameObject* level = g._parkingLevels[static_cast<size_t>(g.level())].get();
        return *const_cast<ParkingFinishPoint*>(
            level->GetComponentInChildren<ParkingFinishPoint>());
    }
    bool Muted(const GameObject& car) {
        const GameObject* engineSound = car.Find("EngineSound");
        return engineSound && engineSound->GetComponent<AudioSource>()->mute;
    }

    Engine engine{test::TestRegistry(), [] {
                      Engine::Options o;
                      o.assets = STUNTCITY_SOURCE_ASSETS;
                      o.seed = 3;
                      return o;
                  }()};
    std::unique_ptr<SaveStore> store = [this] {
        auto s = SaveStore::InMemory();
        engine.services().store = s.get();
        return s;
    }();
    Physics physics{engine};
};

TEST_F(ParkingGameplayTest, OpensTheSavedLevelAndCarOrLevelAndCarZeroWhereTheSaveHasNone) {
    struct Case {
        int level, car;  // -2: nothing saved
        int wantLevel, wantCar;
        const char* log;
    } cases[] = {
        {-2, -2, 0, 0, nullptr},
        {3, 2, 3, 2, nullptr},
        {7, 5, 7, 5, nullptr},
        {8, 0, 0, 0, "no level at SelectedParkingLevel 8, using level 0"},
        {-1, 0, 0, 0, "no level at SelectedParkingLevel -1"},
        {2, 6, 2, 0, "no car at SelectedCar 6, using car 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.car));
        Log::Clear();
        store->Erase("SelectedParkingLevel");
        store->Erase("SelectedCar");
        ParkingGameplay& g = Load(c.level, c.car);
        EXPECT_EQ(g.level(), c.wantLevel);
        for (size_t i = 0; i < g._parkingLevels.size(); ++i)
            EXPECT_EQ(g._parkingLevels[i]->activeSelf(), static_cast<int>(i) == c.wantLevel) << i;
        for (size_t i = 0; i < g._playerCars.size(); ++i)
            EXPECT_EQ(g._playerCars[i]->activeSelf(), static_cast<int>(i) == c.wantCar) << i;
        const GameObject& start = *g._parkingLevels[static_cast<size_t>(c.wantLevel)]
                                       ->GetComponent<ParkingLevel>()
                                       ->_startPosition.get();
        EXPECT_LT(glm::distance(Car(g).transform().position(), start.transform().position()),
                  1e-3f);
        EXPECT_TRUE(g._followCamera->activeSelf());
        EXPECT_EQ(g._followCamera->GetComponent<FollowCamera>()->target.get(), &Car(g));
        if (c.log) {
            EXPECT_TRUE(Log::Contains(c.log));
        } else {
            EXPECT_FALSE(Log::Contains("ParkingGameplay: no"));
        }
        // The next button is dimmed on the last level only, from the start.
        const bool last = c.wantLevel == 7;
        EXPECT_EQ(g._nextBtn->interactable, !last);
        if (last) {
            EXPECT_EQ(g._nextBtnText->color, g._nextBtn->disabledColor);
        }
    }
}

TEST_F(ParkingGameplayTest, TheBayCompletesOnceFreezesAndMutesTheCarUnlocksTheNextAndPays) {
    struct Case {
        int level;
    } cases[] = {{2}, {7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        store->WriteInt("CashValue", 100);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            ParkingGameplay& g = Load(c.level, 0);
            GameObject& car = Car(g);
            const BayPose bay = Bay(g);
            Run(0.5);  // the car's sounds are found 0.2 s in
            EXPECT_FALSE(Muted(car));
            EXPECT_FALSE(g._completedScreen->activeSelf());
            Place(car, bay.at, bay.yaw);
            Run(0.5);
            EXPECT_TRUE(g.completed());
            EXPECT_TRUE(g._completedScreen->activeSelf());
            EXPECT_TRUE(car.GetComponent<Rigidbody>()->isKinematic);
            EXPECT_TRUE(Muted(car));
            EXPECT_EQ(store->ReadInt("ParkingLevelUnlocked_" + std::to_string(c.level + 1)), 1);
            // Playing the level again pays again; a second entry on the same attempt does not.
            EXPECT_EQ(store->ReadInt("CashValue"), 100 + 500 * attempt);
            Place(car, bay.at + glm::vec3(0, 0, -12), bay.yaw);
            Run(0.2);
            Place(car, bay.at, bay.yaw);
            Run(0.5);
            EXPECT_EQ(store->ReadInt("CashValue"), 100 + 500 * attempt);
        }
    }
    // Finishing the last level unlocks an index the list does not have.
    EXPECT_EQ(store->ReadInt("ParkingLevelUnlocked_8"), 1);
}

TEST_F(ParkingGameplayTest, TheLastLevelsMarkedBayCompletesOnFirstEntryLikeTheOthers) {
    ParkingGameplay& g = Load(7, 0);
    const ParkingFinishPoint& bay = BayOf(g);
    EXPECT_FALSE(bay.carInside);
    EXPECT_EQ(bay.slowerThanKmh, 0);
    GameObject& car = Car(g);
    Run(0.3);
    const BayPose in = Bay(g);
    // Straight in at 30 km/h: the first touch completes.
    const glm::vec3 fwd = in.inward();
    Place(car, in.at - fwd * 6.0f, in.yaw);
    car.GetComponent<Rigidbody>()->SetVelocity(fwd * (30 / 3.6f));
    Run(0.5);
    EXPECT_TRUE(g.completed());
}

// A bay may still ask for the car wholly inside and slow (`carInside`, `slowerThanKmh`).
TEST_F(ParkingGameplayTest, ABayWithTheInsideAndSlowRulesWaitsForBoth) {
    ParkingGameplay& g = Load(7, 0);  // the marked bay's volume is the whole bay
    ParkingFinishPoint& bay = BayOf(g);
    bay.carInside = true;
    bay.slowerThanKmh = 5;
    GameObject& car = Car(g);
    Run(0.3);
    const BayPose in = Bay(g);
    const glm::vec3 fwd = in.inward();
    // Half in, standing still.
    Place(car, in.at - fwd * 3.0f, in.yaw);
    Run(1);
    EXPECT_FALSE(g.completed());
    // Wholly in and slow.
    Place(car, in.at - fwd * 1.9f, in.yaw);
    Run(0.5);
    EXPECT_TRUE(g.completed());
}

TEST_F(ParkingGameplayTest,
       ABayWithOnlyTheSlowRuleIgnoresACarThatDroveThroughFastAndStoppedOutside) {
    ParkingGameplay& g = Load(0, 0);  // the bay's far side is open
    ParkingFinishPoint& bay = BayOf(g);
    bay.slowerThanKmh = 5;
    GameObject& car = Car(g);
    Run(0.3);
    const BayPose in = Bay(g);
    const glm::vec3 fwd = in.inward();
    // Through at 30 km/h and out the far side, then braked to a stop beyond it.
    Place(car, in.at - fwd * 10.0f, in.yaw);
    car.GetComponent<Rigidbody>()->SetVelocity(fwd * (30 / 3.6f));
    Run(1.2);
    EXPECT_FALSE(g.completed());
    engine.input.driving.handbrake = true;
    Run(3);
    engine.input.driving = {};
    EXPECT_LT(car.GetComponent<CarController>()->speed, 1);
    EXPECT_GT(glm::dot(car.transform().position() - in.at, fwd), 4)
        << "the car stopped past the bay";
    EXPECT_FALSE(g.completed());
    // Slow inside it does.
    Place(car, in.at, in.yaw);
    Run(0.5);
    EXPECT_TRUE(g.completed());
}

TEST_F(ParkingGameplayTest, HitsOnConesAndParkedCarsAreCountedPerAttemptButWallsAreNot) {
    struct Case {
        int level;
        const char* what;
        glm::vec3 from;  // where the car starts rolling at 4 m/s toward +z or +x
        float yaw;
        int runs;  // how many times it is put there and rolls for 1.5 s
        int hits;
    } cases[] = {
        // The cone is knocked ahead and touched again as the car catches up: one hit.
        {0, "the first cone of the left row", {-3.5f, 0.55f, -2.5f}, 0, 1, 1},
        {1, "a parked car in the row", {0, 0.55f, 26.6f}, 90, 1, 1},
        {1, "the same parked car, run into twice", {0, 0.55f, 26.6f}, 90, 2, 2},
        {0, "the wall at the lane's end", {0, 0.55f, 29}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParkingGameplay& g = Load(c.level, 0);
        EXPECT_EQ(g.hits, 0);
        GameObject& car = Car(g);
        Run(0.3);
        for (int run = 0; run < c.runs; ++run) {
            Place(car, c.from, c.yaw);
            car.GetComponent<Rigidbody>()->SetVelocity(car.transform().forward() * 4.0f);
            Run(1.5);
        }
        EXPECT_EQ(g.hits, c.hits);
    }
    // A new attempt counts from 0.
    EXPECT_EQ(Load(0, 0).hits, 0);
}

TEST_F(ParkingGameplayTest, NextStoresTheLevelAfterThePlayedOneAndPauseHoldsTheCarsMute) {
    ParkingGameplay& g = Load(12, 0);  // beyond the list: level 0 is played
    ASSERT_EQ(g.level(), 0);
    Run(0.5);
    g.PauseBtn();
    EXPECT_TRUE(g._pauseScreen->activeSelf());
    EXPECT_EQ(engine.time.timeScale, 0);
    EXPECT_TRUE(engine.audioPaused);
    EXPECT_TRUE(ParkingGameplay::Paused(engine));
    g.ResumeBtn();
    EXPECT_FALSE(g._pauseScreen->activeSelf());
    EXPECT_EQ(engine.time.timeScale, 1);
    EXPECT_FALSE(engine.audioPaused);
    g.LevelCompleted();
    ASSERT_TRUE(Muted(Car(g)));
    g.PauseBtn();
    g.ResumeBtn();
    EXPECT_TRUE(Muted(Car(g)));  // only the car's own resume unmutes it
    g.NextBtn();
    EXPECT_EQ(store->ReadInt("SelectedParkingLevel"), 1);
    EXPECT_EQ(store->ReadInt("ParkingLevelUnlocked_1"), 1);
}

}  // namespace
}  // namespace sc

namespace sc {
namespace {

TEST_F(ParkingGameplayTest, TheBestRunShowsAsAGhostAndAForeignOrDamagedRecordIsIgnored) {
    // A finished attempt on level 0 becomes its best run.
    ParkingGameplay& first = Load(0, 0);
    Run(0.5);
    Place(Car(first), Bay(first).at, Bay(first).yaw);
    Run(0.3);
    ASSERT_TRUE(first.completed());
    const std::string key = "ParkingBestRun_0";
    ASSERT_TRUE(store->Contains(key));
    const std::string best = store->ReadText(key);

    ParkingGameplay& again = Load(0, 0);
    LevelReplay& replay = *again.replay.get();
    ASSERT_NE(replay.best(), nullptr);
    EXPECT_TRUE(replay.ghostShown());
    const GameObject& ghost = *replay.ghostCars[0].get();
    EXPECT_LT(glm::distance(ghost.transform().position(), replay.best()->poses[0].position), 1e-4f);
    const MeshRenderer* look = ghost.GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(look, nullptr);
    EXPECT_LT(look->color.a, 0.5f);
    // A slower attempt leaves the best as it was.
    Run(2);
    Place(Car(again), Bay(again).at, Bay(again).yaw);
    Run(0.3);
    EXPECT_EQ(store->ReadText(key), best);

    ReplayRecord other;
    std::string why;
    ASSERT_TRUE(ReplayRecord::Decode(best, other, why));
    other.level = 1;
    ReplayRecord moved = other;
    moved.level = 0;
    moved.start.position.x += 0.5f;
    ReplayRecord rebuilt = other;
    rebuilt.level = 0;
    rebuilt.layout ^= 1;
    const struct {
        const char* name;
        std::string text;
        const char* log;
    } cases[] = {
        {"damaged", best.substr(0, best.size() / 2), "is ignored: its"},
        {"of another level", other.Encode(), "is ignored: it is of Parking level 1"},
        {"from another start", moved.Encode(),
         "is ignored: it was driven from another start or layout"},
        {"on a rebuilt level", rebuilt.Encode(),
         "is ignored: it was driven from another start or layout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        store->WriteText(key, c.text);
        ParkingGameplay& g = Load(0, 0);
        EXPECT_TRUE(Log::Contains(c.log));
        EXPECT_EQ(g.replay->best(), nullptr);
        EXPECT_FALSE(g.replay->ghostShown());
        EXPECT_FALSE(g.replay->PlayBest());
        // The attempt is still recorded, and its finish replaces what could not be used.
        Run(0.5);
        Place(Car(g), Bay(g).at, Bay(g).yaw);
        Run(0.3);
        ReplayRecord now;
        EXPECT_TRUE(ReplayRecord::Decode(store->ReadText(key), now, why)) << why;
    }
}

}  // namespace
}  // namespace sc
