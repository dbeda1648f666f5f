/*
 * Plays stunt runs in a small scene written as JSON and checks how they start, fail, respawn,
 * finish, pause and get recorded. Open stores a level and car choice and loads the scene; each
 * test calls it before anything else touches the scene. A test then acts by delivering trigger
 * events through Enter, by calling the button methods or by letting time run, and reads the result
 * from the panels, the car and the store. Opening again is a restart: scene state begins afresh
 * while the store carries over, which the unlocking, pick-up and best-run tests rely on.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

#include "modes/LevelReplay.h"
#include "modes/ReplayRecord.h"
#include "modes/StuntLevel.h"
#include "modes/StuntLevelFailTrigger.h"
#include "modes/StuntRunGuard.h"
#include "modes/StuntsCheckpoint.h"
#include "modes/StuntsCollectablesTrigger.h"
#include "modes/StuntsFinishPoint.h"
#include "modes/StuntsGameplay.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/FollowCamera.h"
#include "profile/GameCenter.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

// Three courses of one track each and two cars with a sound, without physics: the tests deliver
// the volumes' trigger events themselves, as the physics step would.
constexpr const char* kStunts = R"({"objects": [
  {"name": "Wallet", "components": [{"type": "GameCenter"}]},
  {"name": "Loading", "components": [{"type": "LoadingManager", "fields": {"LoadingPanel": "Loading/Panel", "waitTime": 1.0}}],
   "children": [{"name": "Panel", "active": false}]},
  {"name": "Camera", "active": false, "components": [{"type": "FollowCamera"}]},
  {"name": "Stranger", "components": [{"type": "BoxCollider"}]},
  {"name": "Cars", "children": [
    {"name": "A", "tag": "Player", "active": false, "components": [
      {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "CarAudioMixer", "fields": {"audioSource": ["./Sound"]}}],
     "children": [{"name": "Hull", "components": [{"type": "BoxCollider"}]}, {"name": "Cabin", "components": [{"type": "BoxCollider"}]},
                  {"name": "Sound", "components": [{"type": "AudioSource"}]}]},
    {"name": "B", "tag": "Player", "active": false, "components": [
      {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "CarAudioMixer", "fields": {"audioSource": ["./Sound"]}}],
     "children": [{"name": "Hull", "components": [{"type": "BoxCollider"}]}, {"name": "Sound", "components": [{"type": "AudioSource"}]}]}]},
  {"name": "Levels", "children": [
    {"name": "L0", "active": false, "components": [{"type": "StuntLevel", "fields": {"_startPosition": "./Start", "_checkpoints": ["./C0", "./C1", "./C2"]}}],
     "children": [
       {"name": "Start", "transform": {"position": [0, 1, 0], "rotation": [0, 30, 0]}},
       {"name": "C0", "transform": {"position": [0, 1, 100]}, "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "StuntsCheckpoint", "fields": {"_checkpointIndex": 0}}]},
       {"name": "C1", "transform": {"position": [0, 1, 200], "rotation": [0, 90, 0]}, "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "StuntsCheckpoint", "fields": {"_checkpointIndex": 1}}]},
       {"name": "C2", "transform": {"position": [0, 1, 300]}, "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "StuntsCheckpoint", "fields": {"_checkpointIndex": 2}}]},
       {"name": "Drop0", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "StuntLevelFailTrigger"}]},
       {"name": "Drop1", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "StuntLevelFailTrigger"}]},
       {"name": "Cash", "components": [{"type": "SphereCollider", "fields": {"isTrigger": true}}, {"type": "StuntsCollectablesTrigger", "fields": {"amount": 100, "_visual": "./Visual", "_collectedSound": "./Visual"}}],
        "children": [{"name": "Visual", "components": [{"type": "AudioSource"}]}]},
       {"name": "Gem", "components": [{"type": "SphereCollider", "fields": {"isTrigger": true}}, {"type": "StuntsCollectablesTrigger", "fields": {"rewardType": 1, "amount": 2, "_visual": "./Visual"}}],
        "children": [{"name": "Visual"}]},
       {"name": "Finish", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "StuntsFinishPoint"}]}]},
    {"name": "L1", "active": false, "components": [{"type": "StuntLevel", "fields": {"_startPosition": "./Start"}}],
     "children": [{"name": "Start", "transform": {"position": [50, 1, 0]}},
                  {"name": "Finish", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "StuntsFinishPoint"}]}]},
    {"name": "L2", "active": false, "components": [{"type": "StuntLevel", "fields": {"_startPosition": "./Start"}}],
     "children": [{"name": "Start", "transform": {"position": [90, 1, 0]}},
                  {"name": "Finish", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "StuntsFinishPoint"}]}]}]},
  {"name": "UI", "children": [
    {"name": "Pause", "active": false}, {"name": "Fail", "active": false}, {"name": "Done", "active": false},
    {"name": "Next", "components": [{"type": "Button", "fields": {"disabledColor": "#80808040"}}],
     "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"color": "#FFFFFFFF"}}]}]}]},
  {"name": "Gameplay", "components": [{"type": "StuntsGameplay", "fields": {
    "_playerCars": ["Cars/A", "Cars/B"], "_followCamera": "Camera", "_stuntsLevels": ["Levels/L0", "Levels/L1", "Levels/L2"],
    "_nextBtn": "UI/Next", "_nextBtnText": "UI/Next/Label", "_pauseScreen": "UI/Pause", "_failScreen": "UI/Fail",
    "_completedScreen": "UI/Done", "replay": "Gameplay"}},
    {"type": "LevelReplay", "fields": {"mode": "Stunts", "ghostCars": ["Ghosts/A", "Ghosts/B"]}},
    {"type": "StuntRunGuard", "fields": {"belowHeight": -50}}]},
  {"name": "Ghosts", "children": [
    {"name": "A", "active": false, "children": [{"name": "Look", "components": [{"type": "MeshRenderer"}]}]},
    {"name": "B", "active": false, "children": [{"name": "Look", "components": [{"type": "MeshRenderer"}]}]}]}
]})";

// The helpers look objects up by path at each call, so they follow a reload. A reference taken
// before Open belongs to the earlier load and must be fetched again.
class StuntsGameplayTest : public ::testing::Test {
  protected:
    // Only writes the scene files. Nothing is loaded until Open, so a test can still change the
    // store first.
    StuntsGameplayTest() {
        game.WriteScene("StuntsGameplay", kStunts);
        game.WriteScene("MainMenu", R"({"objects": [{"name": "Menu"}]})");
    }
    // A test may stop between pausing and resuming. The audio pause is lifted here, while the
    // engine still exists, because members are destroyed only after this body has run.
    ~StuntsGameplayTest() override { Audio::SetPaused(game.engine(), false); }
    // Lies outside every index the tests store, including the negative one, so it can mean "leave
    // the store alone".
    static constexpr int kUnset = -1000;
    // An argument left at kUnset does not erase a value stored earlier; a test that wants nothing
    // stored must erase the key itself. The keys are written before the load because the scene
    // picks its course and car from them when it starts.
    void Open(int level = kUnset, int car = kUnset) {
        if (level != kUnset) game.store().WriteInt("SelectedStuntLevel", level);
        if (car != kUnset) game.store().WriteInt("SelectedCar", car);
        game.Load("StuntsGameplay");
    }
    // The path must exist: the result of Find is dereferenced unchecked.
    GameObject& at(const std::string& path) { return *game.engine().Find(path); }
    // Counts the parents too: a pick-up's visual is active only while its course is.
    bool active(const std::string& path) { return at(path).activeInHierarchy(); }
    StuntsGameplay& stunts() { return *at("Gameplay").GetComponent<StuntsGameplay>(); }
    Collider& hull(const char* car = "A") {
        return *at(std::string("Cars/") + car + "/Hull").GetComponent<Collider>();
    }
    // The car's hull (and with `both`, its cabin too, as in one physics step) entering a volume.
    void Enter(const std::string& volume, bool both = false) {
        // The event goes to every component whether or not the volume's collider is enabled. A
        // volume that was used up must therefore ignore the event by its own state, not merely by
        // having its collider off.
        GameObject& v = at(volume);
        for (auto& c : v.components()) c->OnTriggerEnter(hull());
        if (both)
            for (auto& c : v.components())
                c->OnTriggerEnter(*at("Cars/A/Cabin").GetComponent<Collider>());
    }
    // A stopped car is recognised by its body being kinematic, which takes it out of the control
    // of forces.
    bool frozen(const char* car = "A") {
        return at(std::string("Cars/") + car).GetComponent<Rigidbody>()->isKinematic;
    }
    // Reads the mute flag of the car's own source, which is separate from the engine-wide audio
    // pause.
    bool muted(const char* car = "A") {
        return at(std::string("Cars/") + car + "/Sound").GetComponent<AudioSource>()->mute;
    }
    glm::vec3 carAt(const char* car = "A") {
        return at(std::string("Cars/") + car).transform().position();
    }
    // Both balances are read from the store, so a payment counts here only once it has been
    // written there.
    int cash() { return game.store().ReadInt("CashValue"); }
    int diamonds() { return game.store().ReadInt("DiamondValue"); }

    test::TestGame game;
};

TEST_F(StuntsGameplayTest, LevelStartActivatesTheStoredCourseAndCarAndFallsBackToTheFirst) {
    struct Case {
        int level, car;  // stored; kUnset: nothing stored
        int playedLevel;
        const char* playedCar;
        bool warned;
    } cases[] = {
        {kUnset, kUnset, 0, "A", false},  // a new install
        {1, 1, 1, "B", false},
        {7, 0, 0, "A", true},   // a level the scene does not have
        {-3, 0, 0, "A", true},  // a negative index
        {1, 5, 1, "A", true},   // a car the scene does not have
    };
    // All cases share one store and log. Without the erasing, a case with nothing stored would
    // inherit the previous choice, and without clearing, an old warning would satisfy the check at
    // the end.
    for (const Case& c : cases) {
        SCOPED_TRACE("stored level " + std::to_string(c.level) + ", car " + std::to_string(c.car));
        game.store().Erase("SelectedStuntLevel");
        game.store().Erase("SelectedCar");
        Log::Clear();
        Open(c.level, c.car);
        EXPECT_EQ(stunts().levelIndex(), c.playedLevel);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(active("Levels/L" + std::to_string(i)), i == c.playedLevel) << i;
        const std::string car = std::string("Cars/") + c.playedCar;
        EXPECT_TRUE(active(car));
        // The two flags add up as 0 or 1, so a sum of 1 means exactly one car is active.
        EXPECT_EQ(active("Cars/A") + active("Cars/B"), 1);
        EXPECT_EQ(stunts()._currentPlayerCar.get(), &at(car));
        const glm::vec3 start =
            at("Levels/L" + std::to_string(c.playedLevel) + "/Start").transform().position();
        EXPECT_LT(glm::distance(at(car).transform().position(), start), 1e-4f);
        EXPECT_TRUE(active("Camera"));
        EXPECT_EQ(at("Camera").GetComponent<FollowCamera>()->target.get(), &at(car));
        // The text is the common beginning of the warnings for a missing level and a missing car,
        // so one check serves both.
        EXPECT_EQ(Log::Contains("StuntsGameplay: no"), c.warned);
    }
}

TEST_F(StuntsGameplayTest, TheStartPoseIncludesTheMarkersHeading) {
    Open(0, 0);
    // The marker's yaw of 30 degrees gives a forward of (sin 30, 0, cos 30), which is (0.5, 0,
    // 0.866).
    const glm::vec3 ahead = at("Cars/A").transform().forward();
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);  // 30 degrees to the right of +z
    EXPECT_NEAR(ahead.z, 0.866f, 1e-3f);
}

TEST_F(StuntsGameplayTest, TheNextButtonIsDimmedOnTheLastCourseOnly) {
    for (int level : {0, 1, 2}) {
        Open(level, 0);
        const Button& next = *at("UI/Next").GetComponent<Button>();
        const Text& label = *at("UI/Next/Label").GetComponent<Text>();
        // The scene has three courses, so index 2 is the last and has nothing after it.
        EXPECT_EQ(next.interactable, level != 2) << level;
        // The label starts white and the button's disabled colour is a translucent grey, so the
        // two match only when the label has been dimmed.
        EXPECT_EQ(label.color == next.disabledColor, level == 2) << level;
    }
}

TEST_F(StuntsGameplayTest, RespawnGoesToTheStartBeforeAnyCheckpointAndElseToTheLastPassed) {
    Open(0, 0);
    Enter("Levels/L0/Drop0");
    ASSERT_TRUE(active("UI/Fail"));
    // Moved well away from the start, so the car can only be back there if the respawn put it
    // there.
    at("Cars/A").transform().SetPosition({5, -20, 150});
    stunts().RespawnBtn();
    EXPECT_LT(glm::distance(carAt(), at("Levels/L0/Start").transform().position()), 1e-4f);

    // Through 0, 1 and 2, then back through 1: the respawn point moves back with it.
    for (const char* cp : {"C0", "C1", "C2", "C1"}) Enter(std::string("Levels/L0/") + cp);
    EXPECT_TRUE(stunts()._firstCheckpointCollected);
    // Drop0 was used up by the first fail, so the second one needs the other volume.
    Enter("Levels/L0/Drop1");
    at("Cars/A").transform().SetPosition({5, -20, 250});
    stunts().RespawnBtn();
    // The last marker passed counts, not the highest: after 0, 1, 2, 1 the index is 1, and the
    // position below is that of C1.
    EXPECT_EQ(stunts()._currentCheckpoint, 1);
    EXPECT_LT(glm::distance(carAt(), glm::vec3(0, 1, 200)), 1e-4f);
    EXPECT_NEAR(at("Cars/A").transform().forward().x, 1.0f, 1e-4f);  // the marker's heading
}

TEST_F(StuntsGameplayTest, AFailFreezesAndMutesTheCarAndTheRespawnGivesItBack) {
    Open(0, 0);
    EXPECT_FALSE(frozen());
    // The cabin's event arrives when the run has already failed and must not disturb the result.
    Enter("Levels/L0/Drop0", true);
    EXPECT_TRUE(stunts().failed());
    EXPECT_TRUE(frozen());
    EXPECT_TRUE(muted());
    EXPECT_TRUE(active("UI/Fail"));
    // The volume switches its collider off once it has stopped the car, so a respawned car is not
    // caught by it again.
    EXPECT_FALSE(at("Levels/L0/Drop0").GetComponent<Collider>()->enabled());

    stunts().RespawnBtn();
    EXPECT_FALSE(frozen());
    // The respawn has to undo each effect of the fail: the kinematic body, the mute, the panel and
    // the failed state.
    EXPECT_FALSE(muted());
    EXPECT_FALSE(active("UI/Fail"));
    EXPECT_FALSE(stunts().failed());

    // The volume that stopped the car stays off; another one still fails the run.
    Enter("Levels/L0/Drop0");
    EXPECT_FALSE(active("UI/Fail"));
    // The used-up state belongs to the single volume, not to the run, so the same run can fail
    // again elsewhere.
    Enter("Levels/L0/Drop1");
    EXPECT_TRUE(active("UI/Fail"));
    EXPECT_TRUE(muted());
}

TEST_F(StuntsGameplayTest, VolumesIgnoreWhatIsNotThePlayersCar) {
    Open(0, 0);
    const int before = cash();
    // This object has a collider but neither the Player tag nor a car above it, so a volume that
    // reacted to just any collider would be caught here.
    Collider& stranger = *at("Stranger").GetComponent<Collider>();
    for (const char* v : {"Drop0", "Finish", "Cash", "C1"})
        for (auto& c : at(std::string("Levels/L0/") + v).components()) c->OnTriggerEnter(stranger);
    // One check for each kind of volume: fail, finish, pick-up and checkpoint.
    EXPECT_FALSE(active("UI/Fail"));
    EXPECT_FALSE(active("UI/Done"));
    EXPECT_EQ(cash(), before);
    EXPECT_FALSE(stunts()._firstCheckpointCollected);
}

TEST_F(StuntsGameplayTest, TheFinishPaysUnlocksTheNextCourseAndDoesSoOnEveryFinish) {
    Open(0, 0);
    const int before = cash();
    // The cabin's event must not pay a second time: the balance below rises by a single 500.
    Enter("Levels/L0/Finish", true);  // hull and cabin in one step: one finish
    EXPECT_TRUE(active("UI/Done"));
    EXPECT_TRUE(frozen());
    EXPECT_TRUE(muted());
    // The key carries the index of the course that becomes open, so finishing course 0 writes
    // number 1.
    EXPECT_EQ(game.store().ReadInt("StuntsLevelUnlocked_1"), 1);
    EXPECT_EQ(cash(), before + 500);
    // A fail volume reached after the finish changes nothing.
    Enter("Levels/L0/Drop0");
    EXPECT_FALSE(active("UI/Fail"));

    // The same course again pays again and rewrites the same key.
    Open(0, 0);
    Enter("Levels/L0/Finish");
    // Two finishes at 500 each, measured from the balance before the first.
    EXPECT_EQ(cash(), before + 1000);
    EXPECT_EQ(game.store().ReadInt("StuntsLevelUnlocked_1"), 1);
    // Repeating a course opens no more than its direct successor.
    EXPECT_FALSE(game.store().Contains("StuntsLevelUnlocked_2"));

    // The last course writes the key one past the list.
    Open(2, 0);
    Enter("Levels/L2/Finish");
    // The list ends at index 2, yet the key is 2 + 1 = 3: the finish does not check that such a
    // course exists.
    EXPECT_EQ(game.store().ReadInt("StuntsLevelUnlocked_3"), 1);

    // A stored index beyond the list plays course 0, and its finish unlocks course 1.
    game.store().Erase("StuntsLevelUnlocked_1");
    Open(9, 0);
    Enter("Levels/L0/Finish");
    EXPECT_EQ(game.store().ReadInt("StuntsLevelUnlocked_1"), 1);
    // Index 9 was stored but course 0 was played. Counting from the stored number would have
    // written 9 + 1 = 10.
    EXPECT_FALSE(game.store().Contains("StuntsLevelUnlocked_10"));
}

TEST_F(StuntsGameplayTest, PickUpsPayOnceAndStayTakenAcrossARespawnButNotARestart) {
    Open(0, 0);
    // Cash and diamonds are compared with their values after loading, so the test does not depend
    // on what a new wallet holds.
    const int cash0 = cash(), gems0 = diamonds();
    Enter("Levels/L0/Cash", true);  // hull and cabin: one payment
    Enter("Levels/L0/Gem", true);
    EXPECT_EQ(cash(), cash0 + 100);
    // The gem has reward type 1 and an amount of 2, which goes to the diamonds; the cash above has
    // risen by its own 100 alone.
    EXPECT_EQ(diamonds(), gems0 + 2);
    EXPECT_FALSE(active("Levels/L0/Cash/Visual"));
    // Being taken hides the visual and disables the collider, while the pick-up object itself
    // stays in the course.
    EXPECT_FALSE(at("Levels/L0/Cash").GetComponent<Collider>()->enabled());

    Enter("Levels/L0/Drop0");
    stunts().RespawnBtn();
    // The event is delivered although the collider is off, so this shows that the pick-up
    // remembers being taken.
    Enter("Levels/L0/Cash");
    EXPECT_EQ(cash(), cash0 + 100);
    EXPECT_FALSE(active("Levels/L0/Cash/Visual"));

    Open(0, 0);  // what the restart button's load does
    EXPECT_TRUE(active("Levels/L0/Cash/Visual"));
    Enter("Levels/L0/Cash");
    // 100 from before the reload and 100 after it: the taken state lives in the scene, the money
    // in the store.
    EXPECT_EQ(cash(), cash0 + 200);
}

TEST_F(StuntsGameplayTest, AMutedCarStaysMutedAcrossAPauseAndResume) {
    Open(0, 0);
    // The finish mutes the car before the pause begins, so the resume meets a mute that it did not
    // set.
    Enter("Levels/L0/Finish");
    stunts().PauseBtn();
    EXPECT_TRUE(active("UI/Pause"));
    // A pause acts in three places, the time scale, the audio and the flag behind PauseHolds, and
    // the resume has to release them all.
    EXPECT_EQ(game.engine().time.timeScale, 0.0f);
    EXPECT_TRUE(Audio::Paused(game.engine()));
    EXPECT_TRUE(StuntsGameplay::PauseHolds(game.engine()));
    stunts().ResumeBtn();
    EXPECT_FALSE(active("UI/Pause"));
    EXPECT_EQ(game.engine().time.timeScale, 1.0f);
    EXPECT_FALSE(Audio::Paused(game.engine()));
    EXPECT_FALSE(StuntsGameplay::PauseHolds(game.engine()));
    // Resuming lifts the audio pause but must leave the car's own mute alone, or the engine sound
    // would return behind the finish panel.
    EXPECT_TRUE(muted());
}

TEST_F(StuntsGameplayTest, NextStoresTheCourseAfterThePlayedOneAndReloads) {
    Open(9, 0);  // plays course 0
    // The next course is counted from the one being played: 0 + 1 = 1, not 9 + 1.
    stunts().NextBtn();
    EXPECT_EQ(game.store().ReadInt("SelectedStuntLevel"), 1);
    // The scene's loading manager has a wait time of one second, so three seconds leave room for
    // the wait and the reload.
    game.Run(3);
    EXPECT_EQ(game.engine().activeScene()->name, "StuntsGameplay");
    EXPECT_EQ(stunts().levelIndex(), 1);
}

TEST_F(StuntsGameplayTest, AFinishedRunIsTheCoursesBestRunAndARespawnedOneIsNeverKept) {
    const std::string key = "StuntsBestRun_0";
    Open(0, 0);
    game.Run(1);
    Enter("Levels/L0/Finish", true);
    game.Run(0.1);  // the recording ends in the step after the finish
    ASSERT_TRUE(game.store().Contains(key));
    // Kept as text, so that any rewriting of the record further down shows as a difference.
    const std::string best = game.store().ReadText(key);
    ReplayRecord rec;
    std::string why;
    ASSERT_TRUE(ReplayRecord::Decode(best, rec, why)) << why;
    EXPECT_EQ(rec.mode, "Stunts");
    EXPECT_EQ(rec.level, 0);
    EXPECT_EQ(rec.car, 0);
    EXPECT_NEAR(static_cast<double>(rec.steps.size()), 50, 3);  // about 1 s of 0.02 s steps

    // The next attempt shows it as a ghost; a quicker finish after a respawn does not replace it.
    Open(0, 0);
    // The pointer is checked with ASSERT because the next line goes through it.
    ASSERT_NE(stunts().replay.get(), nullptr);
    EXPECT_TRUE(stunts().replay->ghostShown());
    EXPECT_TRUE(active("Ghosts/A"));
    // About 0.2 s of driving against the stored second: on time alone this run would win, so only
    // the respawn can keep it from replacing the best.
    game.Run(0.2);
    Enter("Levels/L0/Drop0");
    stunts().RespawnBtn();
    Enter("Levels/L0/Finish");
    game.Run(0.1);
    EXPECT_TRUE(stunts().completed());
    // Comparing inside EXPECT_TRUE keeps two long encoded records out of the message if this
    // fails.
    EXPECT_TRUE(game.store().ReadText(key) == best) << "the respawned run replaced the best";

    // Nor is a respawned run kept where the course has no best yet.
    Open(1, 0);
    game.Run(0.2);
    // Course 1 has no fail volume in this scene, so the fail is called directly.
    stunts().FailLevel();
    stunts().RespawnBtn();
    Enter("Levels/L1/Finish");
    game.Run(0.1);
    EXPECT_TRUE(stunts().completed());
    // An empty place is no exception: the run counts as completed, yet no record is written.
    EXPECT_FALSE(game.store().Contains("StuntsBestRun_1"));
}

}  // namespace
TEST_F(StuntsGameplayTest, ACarLyingStillOnItsRoofOrSideFailsAfterTwoSecondsButNotAtSpeed) {
    struct Case {
        float rollDegrees;  // about the car's length: 180 is on its roof
        float speed;        // m/s
        double seconds;
        bool fails;
    };
    // The cases lie on both sides of each condition: 2.1 s against 1.8 s, 0.5 m/s against 15, and
    // a roll of 90 degrees against 40. A car has to be tipped over, slow and so for long enough
    // before the run fails.
    const Case cases[] = {
        {180, 0, 2.1, true},    // on its roof
        {90, 0.5, 2.1, true},   // on its side, rocking
        {180, 0, 1.8, false},   // not yet two seconds
        {180, 15, 3.0, false},  // over the top of a loop
        {40, 0, 3.0, false},    // resting on a banked turn
    };
    for (const Case& c : cases) {
        // Loaded anew for each case, so neither a fail nor time already spent lying over carries
        // into the next.
        Open(0, 0);
        GameObject& car = at("Cars/A");
        // The roll is about z, the car's length, and the speed below runs along the same axis.
        car.transform().SetRotation(Transform::Euler({0, 0, c.rollDegrees}));
        car.GetComponent<Rigidbody>()->SetVelocity({0, 0, c.speed});
        // Steps of 0.02 s make 2.1 s into 105 steps and 1.8 s into 90, either side of the 100 that
        // two seconds take.
        game.Run(c.seconds, 0.02);
        SCOPED_TRACE(testing::Message() << "roll " << c.rollDegrees << ", " << c.speed << " m/s, "
                                        << c.seconds << " s");
        EXPECT_EQ(stunts().failed(), c.fails);
        EXPECT_EQ(active("UI/Fail"), c.fails);
        EXPECT_EQ(frozen(), c.fails);
    }
}

TEST_F(StuntsGameplayTest, ACarBelowTheRoadFailsEveryTimeItGetsThere) {
    Open(0, 0);
    auto& guard = *at("Gameplay").GetComponent<StuntRunGuard>();
    GameObject& car = at("Cars/A");
    // The fail volume under the drop fires once and then stays off for the scene load...
    Enter("Levels/L0/Drop0");
    // Confirms that the volume really was used up here; otherwise the second entry below would
    // prove nothing.
    ASSERT_TRUE(stunts().failed());
    stunts().RespawnBtn();
    Enter("Levels/L0/Drop0");
    EXPECT_FALSE(stunts().failed());
    // ...so a car that falls there again is the guard's: under the road, it fails at once.
    car.transform().SetPosition({0, guard.belowHeight - 1, 40});
    // A single step is enough, since being below the road has no waiting time, unlike lying on the
    // roof.
    game.Run(0.02, 0.02);
    EXPECT_TRUE(stunts().failed());
    EXPECT_TRUE(active("UI/Fail"));
    EXPECT_TRUE(frozen());
    stunts().RespawnBtn();
    EXPECT_FALSE(stunts().failed());
    // Five more steps give the guard a chance to act on the respawned car. It would fail again if
    // the respawn had left it below the limit.
    game.Run(0.1, 0.02);
    EXPECT_FALSE(stunts().failed()) << "the respawned car stands on the road";
    // The same fall a second time: the guard is not used up by a fail as a volume is.
    car.transform().SetPosition({0, guard.belowHeight - 1, 40});
    game.Run(0.02, 0.02);
    EXPECT_TRUE(stunts().failed());
}

TEST_F(StuntsGameplayTest, TheGuardLeavesAFinishedRunAlone) {
    Open(0, 0);
    Enter("Levels/L0/Finish");
    ASSERT_TRUE(stunts().completed());
    GameObject& car = at("Cars/A");
    // Both of the guard's reasons are set up at once, a car on its roof and one at -100, far below
    // the limit of -50.
    car.transform().SetRotation(Transform::Euler({0, 0, 180}));
    car.transform().SetPosition({0, -100, 0});
    // Three seconds outlast the two that a car on its roof is given, so neither reason can still
    // be pending when the checks run.
    game.Run(3, 0.02);
    EXPECT_FALSE(stunts().failed());
    EXPECT_FALSE(active("UI/Fail"));
}

}  // namespace sc
