/*
 * Checks the run clock, star rating, stored best and results texts of a stunt course, and when the
 * fail panel's next button can be pressed. Open picks a course through the store and loads the
 * scene, Drive lets game time pass, and Enter hands the car's hull to a volume, which brings up
 * the fail panel at the drop or ends the run at the finish. Loading again starts a fresh run, but
 * the store stays, and with it the test's earlier bests and unlocks.
 */
#include <gtest/gtest.h>

#include <string>

#include "modes/LevelResults.h"
#include "modes/StuntsGameplay.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Ui.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

// Two courses with star times 2 s and 3 s, no physics: the tests deliver the volumes' trigger
// events themselves. The second course has no star times.
constexpr const char* kScene = R"({"objects": [
  {"name": "Loading", "components": [{"type": "LoadingManager", "fields": {"LoadingPanel": "Loading/Panel", "waitTime": 1.0}}],
   "children": [{"name": "Panel", "active": false}]},
  {"name": "Cars", "children": [
    {"name": "A", "tag": "Player", "active": false, "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}],
     "children": [{"name": "Hull", "components": [{"type": "BoxCollider"}]}]}]},
  {"name": "Levels", "children": [
    {"name": "L0", "active": false, "components": [{"type": "StuntLevel", "fields": {"_startPosition": "./Start"}},
                                                   {"type": "LevelStars", "fields": {"threeStarSeconds": 2, "twoStarSeconds": 3}}],
     "children": [{"name": "Start"},
                  {"name": "Drop", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "StuntLevelFailTrigger"}]},
                  {"name": "Finish", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "StuntsFinishPoint"}]}]},
    {"name": "L1", "active": false, "components": [{"type": "StuntLevel", "fields": {"_startPosition": "./Start"}}],
     "children": [{"name": "Start"},
                  {"name": "Finish", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "StuntsFinishPoint"}]}]}]},
  {"name": "UI", "children": [
    {"name": "Pause", "active": false}, {"name": "Fail", "active": false},
    {"name": "Done", "active": false, "children": [
      {"name": "Time", "components": [{"type": "Text"}]}, {"name": "Best", "components": [{"type": "Text"}]},
      {"name": "Stars", "components": [{"type": "Text"}]}, {"name": "NewBest"}]},
    {"name": "FailNext", "components": [{"type": "Button", "fields": {"disabledColor": "#80808040"}}],
     "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"color": "#FFFFFFFF"}}]}]}]},
  {"name": "Gameplay", "components": [{"type": "StuntsGameplay", "fields": {
    "_playerCars": ["Cars/A"], "_stuntsLevels": ["Levels/L0", "Levels/L1"],
    "_pauseScreen": "UI/Pause", "_failScreen": "UI/Fail", "_completedScreen": "UI/Done", "results": "Gameplay",
    "_failNextBtn": "UI/FailNext", "_failNextBtnText": "UI/FailNext/Label"}},
    {"type": "LevelResults", "fields": {"mode": "Stunts", "timeText": "UI/Done/Time", "bestText": "UI/Done/Best",
                                        "starsText": "UI/Done/Stars", "newBestMark": "UI/Done/NewBest"}}]}
]})";

class LevelResultsTest : public ::testing::Test {
  protected:
    LevelResultsTest() {
        game.WriteScene("StuntsGameplay", kScene);
        game.WriteScene("MainMenu", R"({"objects": [{"name": "Menu"}]})");
    }
    // A test may end with the audio paused; this body runs before `game` is destroyed, so the
    // engine is still there to lift the pause.
    ~LevelResultsTest() override { Audio::SetPaused(game.engine(), false); }
    // The choice is stored before the load because the scene opens on the course it finds there.
    // Opening again within a test gives a new run against the bests already stored.
    void Open(int level) {
        game.store().WriteInt("SelectedStuntLevel", level);
        game.Load("StuntsGameplay");
    }
    GameObject& at(const std::string& path) { return *game.engine().Find(path); }
    StuntsGameplay& stunts() { return *at("Gameplay").GetComponent<StuntsGameplay>(); }
    LevelResults& results() { return *at("Gameplay").GetComponent<LevelResults>(); }
    std::string text(const std::string& path) { return at(path).GetComponent<Text>()->text; }
    // Every component on the volume gets the event. The hull stands for the car: it is untagged
    // itself but sits under the tagged object that has the body.
    void Enter(const std::string& volume) {
        Collider& hull = *at("Cars/A/Hull").GetComponent<Collider>();
        for (auto& c : at(volume).components()) c->OnTriggerEnter(hull);
    }
    // Game time in whole physics steps.
    void Drive(double seconds) { game.Run(seconds, 0.02); }

    test::TestGame game;
};

TEST_F(LevelResultsTest, TheClockCountsDrivenGameTimeOnlyNotPausesOrTheFailPanel) {
    Open(0);
    EXPECT_EQ(results().runSteps(), 0) << "the load itself is no driving";
    Drive(1.0);
    EXPECT_NEAR(results().runSeconds, 1.0, 1e-4);

    stunts().PauseBtn();
    Drive(5.0);
    EXPECT_NEAR(results().runSeconds, 1.0, 1e-4) << "a pause stops the clock";
    stunts().ResumeBtn();
    Drive(0.5);
    EXPECT_NEAR(results().runSeconds, 1.5, 1e-4);

    Enter("Levels/L0/Drop");
    Drive(4.0);
    EXPECT_NEAR(results().runSeconds, 1.5, 1e-4) << "the fail panel holds the clock";
    stunts().RespawnBtn();
    Drive(0.4);
    Enter("Levels/L0/Finish");
    // Steps driven before the pause, after it and after the respawn: 50 + 25 + 20 = 95, and 95 x
    // 0.02 s = 1.90 s.
    EXPECT_EQ(results().runSteps(), 95);
    Drive(3.0);
    EXPECT_EQ(results().runSteps(), 95) << "the finish stops it";

    EXPECT_EQ(text("UI/Done/Time"), "TIME  0:01.90");
    EXPECT_EQ(text("UI/Done/Best"), "BEST  0:01.90");
    EXPECT_EQ(results().earnedStars, 3);
    EXPECT_NE(text("UI/Done/Stars").find("\u2605\u2605\u2605</color>"), std::string::npos);
    EXPECT_TRUE(at("UI/Done/NewBest").activeSelf());
    // Best times are stored as integer milliseconds, 1.90 s as 1900, under a key ending in the
    // course's index.
    EXPECT_EQ(game.store().ReadInt("StuntsBestTime_0"), 1900);
    EXPECT_EQ(game.store().ReadInt("StuntsStars_0"), 3);
}

TEST_F(LevelResultsTest, ASlowerRunShowsTheKeptBestAndAQuickerOneSaysNewBest) {
    Open(0);
    // L0's limits are 2 s for three stars and 3 s for two, so the runs of 2.5, 3.5 and 1.0 s in
    // this test earn two, one and three.
    Drive(2.5);
    Enter("Levels/L0/Finish");
    EXPECT_EQ(results().earnedStars, 2);

    Open(0);
    // The scene text leaves this mark active, so its being off here shows that opening a course
    // hides it.
    EXPECT_FALSE(at("UI/Done/NewBest").activeSelf());
    Drive(3.5);
    Enter("Levels/L0/Finish");
    EXPECT_EQ(results().earnedStars, 1);
    EXPECT_FALSE(results().newBest);
    EXPECT_FALSE(at("UI/Done/NewBest").activeSelf());
    EXPECT_EQ(text("UI/Done/Time"), "TIME  0:03.50");
    EXPECT_EQ(text("UI/Done/Best"), "BEST  0:02.50");
    // The slower run changes neither stored value: it earned one star, yet the two from the 2.5 s
    // run are kept.
    EXPECT_EQ(game.store().ReadInt("StuntsBestTime_0"), 2500);
    EXPECT_EQ(game.store().ReadInt("StuntsStars_0"), 2);

    Open(0);
    Drive(1.0);
    Enter("Levels/L0/Finish");
    EXPECT_TRUE(results().newBest);
    EXPECT_TRUE(at("UI/Done/NewBest").activeSelf());
    EXPECT_EQ(game.store().ReadInt("StuntsBestTime_0"), 1000);
    EXPECT_EQ(game.store().ReadInt("StuntsStars_0"), 3);
}

TEST_F(LevelResultsTest, ACourseWithoutStarTimesSaysSoAndItsFinishesEarnOneStar) {
    // The warning is expected, so the echo is turned off for this test and on again at its end;
    // the log still records it for Contains.
    Log::SetEcho(false);
    Open(1);
    EXPECT_TRUE(Log::Contains("LevelResults: Stunts level 1 (L1) has no LevelStars"));
    Drive(0.2);
    Enter("Levels/L1/Finish");
    // Under L0's limits 0.2 s would earn three stars, so the single star comes from the missing
    // star times.
    EXPECT_EQ(results().earnedStars, 1);
    EXPECT_EQ(game.store().ReadInt("StuntsStars_1"), 1);
    Log::SetEcho(true);
}

TEST_F(LevelResultsTest, TheFailPanelsNextOpensOnlyOntoAnUnlockedCourse) {
    // Looks the button up at every call, since each Open loads the scene again and a pointer kept
    // from the load before would be stale.
    auto next = [this] { return at("UI/FailNext").GetComponent<Button>(); };
    Open(0);
    EXPECT_FALSE(next()->interactable) << "course 1 is still locked";
    EXPECT_TRUE(at("UI/FailNext/Label").GetComponent<Text>()->color == next()->disabledColor);
    game.store().WriteInt("StuntsLevelUnlocked_1", 1);
    Open(0);
    EXPECT_TRUE(next()->interactable);
    Open(1);
    EXPECT_FALSE(next()->interactable) << "there is no course after the last";
}

}  // namespace
}  // namespace sc
