// The monkey: it finds each kind of fault through the player's own paths, names what it broke
// and where, leaves alone what the game means, and plays the same game again for a seed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "platform/ads/AdsMonkey.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/script/MonkeyRules.h"
#include "platform/script/Script.h"
#include "platform/script/ScriptCommands.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/UiSystem.h"
#include "profile/GameCenter.h"
#include "profile/WalletWatch.h"
#include "tests/TestRegistry.h"

namespace sc {
namespace {

// What a press of the stage's button does to the game.
class MonkeyFault : public Component {
  public:
    // Picks what Fire does; an empty string only records the press.
    std::string fault;
    std::string id = "b";
    // Fire only sets this, and the exception leaves from the next Update, which is why the failure
    // names MonkeyFault.Update.
    bool throwNext = false;
    // Static, so it gathers the presses of all buttons and can still be read after a stage is
    // gone. The MonkeyStage constructor empties it.
    static inline std::vector<std::string> presses;

    void Fire() {
        // Gives entries such as "B0@12": button and frame. Comparing two lists therefore compares
        // the timing of presses as well as their order.
        presses.push_back(id + "@" + std::to_string(engine().time.frameCount));
        if (fault == "throw") throwNext = true;
        if (fault == "error") Log::Error("the level list lost its rows");
        if (fault == "meant") Log::Error("ads: the banner object is missing in this scene");
        // Both names do the same thing; whether it counts as a fault depends on the stage's paused
        // flag.
        if (fault == "slow" || fault == "pause") engine().time.timeScale = 0.25f;
        // Writes the store directly, past the wallet, which is what the wallet invariant has to
        // notice. The "wallet" case changes cash through GameCenter instead.
        if (fault == "cash") engine().store()->WriteInt("CashValue", 999);
        if (fault == "wallet") GameCenter::gameCenter->AddCash(-5);
        if (fault == "quit") engine().Quit();
    }
    void Update() override {
        if (throwNext) throw std::runtime_error("index out of range");
    }
    SC_REFLECT(MonkeyFault) { t.SC_FIELD(fault).SC_FIELD(id).SC_OP(Fire); }
};

// Builds the JSON of one button that fills the strip from x0 to x1 of its parent, both fractions
// of the width, at full height. The click target is "Canvas/" plus the id, so the object has to be
// a direct child of Canvas.
std::string Button(const std::string& id, const std::string& fault, float x0, float x1) {
    return R"({"name": ")" + id + R"(", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [)" +
           std::to_string(x0) + R"(, 0], "anchorMax": [)" + std::to_string(x1) +
           R"(, 1], "sizeDelta": [0, 0]}},
        {"type": "Image"},
        {"type": "MonkeyFault", "fields": {"fault": ")" +
           fault + R"(", "id": ")" + id + R"("}},
        {"type": "Button", "fields": {"onClick": [{"target": "Canvas/)" +
           id + R"(", "component": "MonkeyFault", "op": "Fire"}]}}]})";
}

// A canvas of buttons side by side and the wallet, played by a monkey with the program's rules
// plus one meant error and one pause.
class MonkeyStage {
  public:
    // The scenes directory is made and the store opened before the engine that uses them. The seed
    // goes to the engine and also into the directory name, so stages with different seeds don't
    // share files.
    explicit MonkeyStage(uint32_t seed = 7)
        : dir_(std::filesystem::temp_directory_path() /
               ("stuntcity-monkey-" + std::to_string(::getpid()) + "-" + std::to_string(seed))),
          store_(SaveStore::InMemory()) {
        if (!test::TestRegistry().Find("MonkeyFault")) test::TestRegistry().Add<MonkeyFault>();
        std::filesystem::create_directories(dir_ / "scenes");
        engine = std::make_unique<Engine>(test::TestRegistry(),
                                          Engine::Options{.assets = dir_, .seed = seed});
        engine->services().store = store_.get();
        ui = std::make_unique<UiSystem>(*engine);
        AddPlatformMonkeyInvariants(rules);
        AddAdsMonkeyHands(rules);
        // The outer function makes a check for an engine, and the inner one is that check. The
        // shared pointer keeps the WalletWatch, and what it remembers between checks, alive as
        // long as the check is.
        rules.AddInvariant("the wallet changes only through its operations", [](Engine& e) {
            auto watch = std::make_shared<WalletWatch>(e);
            return [watch](Engine& en) { return watch->Check(en); };
        });
        // Matches the text logged by the "meant" fault, but not the one logged by "error".
        rules.AllowError("is missing in this scene");
        // Reads the flag at each call, so a test can set paused after the stage is built.
        rules.AddPause([this](const Engine&) { return paused; });
        // The deleter does nothing because rules is a member of the stage, not a heap object. It
        // is declared before commands and so is destroyed after it.
        RegisterMonkeyScriptCommands(commands,
                                     std::shared_ptr<const MonkeyRules>(&rules, [](auto*) {}));
        MonkeyFault::presses.clear();
        Log::Clear();
    }
    // The UiSystem was built on the engine and goes first; the engine goes next, while store_,
    // which it points to, still exists.
    ~MonkeyStage() {
        ui.reset();
        engine.reset();
        std::filesystem::remove_all(dir_);
    }
    // Shares the canvas width equally: two faults give the strips 0 to 0.5 and 0.5 to 1, named B0
    // and B1. The extra text is placed after the Canvas object, so it must begin with a comma.
    void Stage(const std::vector<std::string>& faults, const std::string& extra = "") {
        std::string buttons;
        float w = 1.0f / static_cast<float>(faults.size());
        for (size_t i = 0; i < faults.size(); ++i)
            buttons +=
                (i ? "," : "") + Button("B" + std::to_string(i), faults[i], w * i, w * (i + 1));
        std::ofstream(dir_ / "scenes" / "Stage.json") << R"({"objects": [
            {"name": "Wallet", "components": [{"type": "GameCenter"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                                                             buttons + "]}" + extra + "]}";
        engine->LoadScene("Stage");
        // Ticks of zero length run the first frames without advancing game time.
        engine->Tick(0);
        engine->Tick(0);
    }
    // Writes into the engine's asset directory; the ads test calls it before Stage loads the
    // scene.
    void Settings(const std::string& json) { std::ofstream(dir_ / "ads.json") << json; }
    // Runs the script as the headless runner does; the failure text, "" when it passed.
    std::string Play(const std::string& text) {
        // Each call parses a new script but keeps the engine, so a second Play carries on from
        // where the first left the game.
        Script script(test::TestRegistry(), commands);
        std::string err;
        if (!script.Parse(text, "T.txt", err)) return err;
        Engine& e = *engine;
        // The cap ends a script that never finishes; at 60 frames a second it is over four and a
        // half hours of game time.
        for (int frame = 0; frame < 1000000; ++frame) {
            e.input.BeginFrame();
            Script::Status st = script.Step(e);
            if (st == Script::Status::Failed) return script.failure();
            if (st != Script::Status::Running) return {};
            // Pointer handling comes after the script's step and before the tick, so input made by
            // the script in this frame can reach the buttons in the same frame.
            ui->HandlePointer();
            e.Tick(1.0 / 60);
            script.FrameDone();
            // Looked at after FrameDone, so only a quit request still standing by then ends the
            // run as a failure.
            if (e.quitRequested) return "the game quit";
        }
        return "did not end";
    }

    std::filesystem::path dir_;
    std::unique_ptr<SaveStore> store_;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<UiSystem> ui;
    MonkeyRules rules;
    ScriptCommands commands;
    bool paused = false;
};

TEST(Monkey, EachBrokenInvariantFailsNamingItTheSeedTheTimeAndTheScene) {
    struct Case {
        const char* fault;
        const char* invariant;
        const char* seen;
    } cases[] = {
        {"throw", "no component moment fails",
         "MonkeyFault.Update on \"Canvas/B0\" failed: index out of range"},
        {"error", "no error the game does not mean", "error: the level list lost its rows"},
        {"slow", "time scale is 1 when no pause holds it",
         "time scale is 0.25 with no pause in effect"},
        {"cash", "the wallet changes only through its operations",
         "cash (CashValue) went from 100 to 999 with no wallet operation"},
    };
    // A new stage for each case clears the log and the presses, so one broken rule can't show up
    // in the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        MonkeyStage stage;
        Log::SetEcho(false);
        stage.Stage({c.fault});
        std::string failure = stage.Play("monkey 60\n");
        Log::SetEcho(true);
        // rfind with position 0 tests for a prefix: the message must start with the script line
        // and the invariant's name.
        EXPECT_EQ(
            failure.rfind(
                std::string("T.txt:1: monkey: invariant \"") + c.invariant + "\" broken: ", 0),
            0u)
            << failure;
        EXPECT_NE(failure.find(c.seen), std::string::npos) << failure;
        EXPECT_NE(failure.find("(seed 7, game time "), std::string::npos) << failure;
        EXPECT_NE(failure.find(", scene Stage)"), std::string::npos) << failure;
        // Shows that the fault came through a press of the button.
        EXPECT_FALSE(MonkeyFault::presses.empty());
    }
}

TEST(Monkey, WhatTheGameMeansPasses) {
    // A meant error, a slowed clock while a pause holds it, the wallet's own payment, the quit
    // button: a minute of presses on each and the run completes.
    MonkeyStage stage;
    // Holds a pause for the whole run, so the 0.25 time scale that fails in the "slow" case is
    // accepted here.
    stage.paused = true;
    Log::SetEcho(false);
    stage.Stage({"meant", "pause", "wallet", "quit"});
    std::string failure = stage.Play("monkey 60\nexpect store int CashValue 100\n");
    Log::SetEcho(true);
    // The wallet paid out, so the last line fails: the monkey itself got through.
    EXPECT_EQ(failure.rfind("T.txt:2: expected CashValue = 100, saw ", 0), 0u) << failure;
    std::set<std::string> pressed;
    // Cuts "B0@12" down to "B0", which works while ids have a single digit. The set then shows
    // that every button was pressed at least once.
    for (const auto& p : MonkeyFault::presses) pressed.insert(p.substr(0, 2));
    EXPECT_EQ(pressed, (std::set<std::string>{"B0", "B1", "B2", "B3"}));
    // 60 seconds at 60 frames each is 3600, so the monkey played its full time.
    EXPECT_TRUE(Log::Contains("monkey: seed 7, 3600 frames, "));
}

TEST(Monkey, ASeedPlaysTheSameGameAgainAndAnotherSeedAnother) {
    // Returns a copy of the list, as the next stage clears the shared one.
    auto presses = [](uint32_t seed) {
        MonkeyStage stage(seed);
        stage.Stage({"", "", ""});
        EXPECT_EQ(stage.Play("monkey 30\n"), "");
        return MonkeyFault::presses;
    };
    std::vector<std::string> first = presses(7);
    // Without a fair number of presses the comparison below could pass on two empty lists.
    EXPECT_GT(first.size(), 10u);
    EXPECT_EQ(presses(7), first);
    EXPECT_NE(presses(8), first);
}

TEST(Monkey, RewardedShowingsAreWatchedToTheEndOrLeftEarlyThroughTheCloseControl) {
    // Which way a showing ends depends on the seed, so the endings are counted over twelve seeds
    // and both must turn up at least once.
    int rewarded = 0, leftEarly = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        MonkeyStage stage(seed);
        stage.Settings(
            R"({"frequencyCapSeconds": 0, "closeSeconds": 30, "rewarded": {"loadSeconds": 0, "fillRate": 1, "showSeconds": 3}})");
        stage.Stage({""}, R"(, {"name": "R", "components": [{"type": "RewardedAd"}]})");
        auto& ad = *stage.engine->Find("R")->GetComponent<RewardedAd>();
        // Lets a frame pass before Present, with no load time and a fill rate of 1 in the
        // settings, so that the showing can start at once.
        stage.Play("frames 1\n");
        ad.Present();
        ASSERT_TRUE(ad.showing());
        // Left alone it would stay up for 3 + 30 s; the monkey's hand answers it well before.
        EXPECT_EQ(stage.Play("monkey 8\n"), "");
        EXPECT_FALSE(ad.showing()) << "seed " << seed;
        (ad.rewardCount() == 1 ? rewarded : leftEarly) += 1;
    }
    EXPECT_GT(rewarded, 0);
    EXPECT_GT(leftEarly, 0);
}

TEST(Monkey, ScriptLineChecks) {
    MonkeyStage stage;
    // A missing, zero, negative, non-numeric, surplus or too large argument is already refused by
    // Parse, before any frame is played.
    for (const char* bad : {"monkey\n", "monkey 0\n", "monkey -3\n", "monkey soon\n",
                            "monkey 1 2\n", "monkey 20000000\n"}) {
        Script script(test::TestRegistry(), stage.commands);
        std::string err;
        EXPECT_FALSE(script.Parse(bad, "T.txt", err)) << bad;
        EXPECT_EQ(err.rfind("T.txt:1: usage: monkey SECONDS", 0), 0u) << err;
    }
}

}  // namespace
}  // namespace sc
