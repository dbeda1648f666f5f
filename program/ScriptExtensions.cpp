/*
 * Builds the table of commands a script can use, together with the rules its monkey runs by. Each
 * command defined here is a pair of functions: the first judges the words alone, with no engine at
 * hand, and the second acts on the running engine. Both answer with a string, empty for success
 * and otherwise the message to show. The second indexes the words without counting them, so it
 * relies on the first having accepted the same command. BuildScriptCommands gathers these commands
 * and those of the other modules into one table, which RunMain also uses to check a script before
 * the game starts.
 */
#include <memory>

#include "app/SettingsMonkey.h"
#include "modes/GameplayManager.h"
#include "modes/ParkingGameplay.h"
#include "modes/StuntScriptCommands.h"
#include "modes/StuntsGameplay.h"
#include "platform/ads/AdsMonkey.h"
#include "platform/ads/AdsScriptCommands.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/script/MonkeyRules.h"
#include "platform/script/ScriptCommands.h"
#include "profile/LevelRecordsWatch.h"
#include "profile/WalletWatch.h"
#include "program/AutopilotCommands.h"
#include "program/Game.h"
#include "services/RatingManager.h"
#include "services/SSTools.h"

namespace sc {

namespace {

// `network online|offline|machine`: what the device reports about the network from now on.
void RegisterDeviceScriptCommands(ScriptCommands& commands) {
    commands.Add(
        "network",
        {[](const Registry&, const Script::Command& c) -> std::string {
             const auto& w = c.words;
             // The command's own name is word 0, so one argument makes two words.
             if (w.size() == 2 && (w[1] == "online" || w[1] == "offline" || w[1] == "machine"))
                 return {};
             return "usage: network online|offline|machine";
         },
         [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
             Device* device = e.device();
             // Whether there is a device can be told only here, since the check above sees no
             // engine; without one the command fails with a message.
             if (!device) return "this run has no device";
             const std::string& w = c.words[1];
             // Three outcomes in one optional: "online" gives true, "offline" gives false and
             // "machine" gives no value. The cast is needed because nullopt and a plain bool have
             // no common type for the conditional.
             device->SetNetwork(w == "machine" ? std::nullopt : std::optional<bool>(w == "online"));
             return {};
         }});

    // `clock set UNIX-SECONDS | clock advance SECONDS | clock machine`: the wall clock the game
    // reads (daily rewards); a set clock runs on in real time from the value given.
    commands.Add(
        "clock",
        {[](const Registry&, const Script::Command& c) -> std::string {
             const auto& w = c.words;
             if (w.size() == 2 && w[1] == "machine") return {};
             // The number is tested here because std::stod, used when the command runs, throws on
             // text it cannot convert.
             if (w.size() == 3 && (w[1] == "set" || w[1] == "advance") && IsNumber(w[2], false))
                 return {};
             return "usage: clock set UNIX-SECONDS | clock advance SECONDS | clock machine";
         },
         [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
             Device* device = e.device();
             if (!device) return "this run has no device";
             const auto& w = c.words;
             if (w[1] == "machine")
                 device->UseMachineClock();
             else if (w[1] == "set")
                 device->SetClock(std::stod(w[2]));
             else
                 device->AdvanceClock(std::stod(w[2]));
             return {};
         }});
}

// `toast "TEXT" top|bottom SECONDS`: shows a toast the way the game's screens do.
void RegisterToastScriptCommand(ScriptCommands& commands) {
    commands.Add("toast", {[](const Registry&, const Script::Command& c) -> std::string {
                               const auto& w = c.words;
                               // The quoted text has to arrive as one word for the count to be
                               // four. It is not looked at itself, so an empty text passes. The
                               // seconds are compared as text: "2" is accepted, "2.0" and "02" are
                               // not.
                               if (w.size() == 4 && (w[2] == "top" || w[2] == "bottom") &&
                                   (w[3] == "1" || w[3] == "2" || w[3] == "3"))
                                   return {};
                               return "usage: toast \"TEXT\" top|bottom 1|2|3";
                           },
                           [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
                               const auto& w = c.words;
                               // The last choice stands for "3" alone, because the check admits
                               // nothing but 1, 2 and 3; a new duration has to be added in both
                               // places.
                               auto time = w[3] == "1"   ? SSTools::Time::oneSecond
                                           : w[3] == "2" ? SSTools::Time::twoSecond
                                                         : SSTools::Time::threeSecond;
                               auto where = w[2] == "top" ? SSTools::Position::top
                                                          : SSTools::Position::bottom;
                               return SSTools::ShowMessage(e, w[1], where, time)
                                          ? ""
                                          : "the toast could not be shown (see the log)";
                           }});
}

// `expect clock running|stopped` (the game clock's time scale is 1, or 0) and `expect sound
// paused|playing` (the listener's global pause): what a pause panel must set; `expect sound
// muted|audible` (the master volume is 0, or not): what the player's mute sets.
void RegisterPauseScriptCommands(ScriptCommands& commands) {
    commands.Add("expect clock",
                 {[](const Registry&, const Script::Command& c) -> std::string {
                      // The command's name is itself two words here, "expect" and "clock", so the
                      // argument is word 2 and the count is three.
                      const auto& w = c.words;
                      return w.size() == 3 && (w[2] == "running" || w[2] == "stopped")
                                 ? ""
                                 : "usage: expect clock running|stopped";
                  },
                  [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
                      const float want = c.words[2] == "running" ? 1.0f : 0.0f;
                      // An exact comparison, so a slowed clock is neither running nor stopped: at
                      // a time scale of 0.5 both forms fail, and "running" reports "expected the
                      // clock running, its time scale is 0.500000".
                      return e.time.timeScale == want
                                 ? ""
                                 : "expected the clock " + c.words[2] + ", its time scale is " +
                                       std::to_string(e.time.timeScale);
                  }});
    commands.Add("expect sound",
                 {[](const Registry&, const Script::Command& c) -> std::string {
                      const auto& w = c.words;
                      return w.size() == 3 && (w[2] == "paused" || w[2] == "playing" ||
                                               w[2] == "muted" || w[2] == "audible")
                                 ? ""
                                 : "usage: expect sound paused|playing|muted|audible";
                  },
                  [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
                      // Volume and pause are separate states, and each pair of words tests just
                      // one of them: a muted game can still pass "playing".
                      if (c.words[2] == "muted" || c.words[2] == "audible") {
                          const Audio* a = e.audio();
                          // Without audio the sound counts as audible, and a failed "muted" then
                          // reports a volume of 1. Any volume other than exactly 0 is audible too.
                          const bool muted = a && a->masterVolume() == 0;
                          return muted == (c.words[2] == "muted")
                                     ? ""
                                     : "expected the sound " + c.words[2] +
                                           ", the master volume is " +
                                           std::to_string(a ? a->masterVolume() : 1.0f);
                      }
                      const bool paused = Audio::Paused(e);
                      // Comparing two truths covers both words: with the sound paused, "playing"
                      // gives true == false, which fails with "expected the sound playing, it is
                      // paused".
                      return paused == (c.words[2] == "paused")
                                 ? ""
                                 : std::string("expected the sound ") + c.words[2] + ", it is " +
                                       (paused ? "paused" : "playing");
                  }});
}

// What the monkey checks and answers: the platform's invariants, then each game folder's, one
// line each.
std::shared_ptr<const MonkeyRules> BuildMonkeyRules() {
    // Filled in while still mutable, then handed out as a pointer to const, so holders of the
    // result cannot add rules through it.
    auto rules = std::make_shared<MonkeyRules>();
    AddPlatformMonkeyInvariants(*rules);
    AddAdsMonkeyHands(*rules);
    AddAdsMonkeyInvariants(*rules);
    AddSettingsMonkeyHands(*rules);
    rules->AllowError(RatingManager::kNoStorePage);
    rules->AddPause(ParkingGameplay::Paused);
    rules->AddPause(StuntsGameplay::PauseHolds);
    rules->AddPause([](const Engine&) {
        // With no manager or no pause panel the answer is simply false, so this rule can be asked
        // in scenes that have neither.
        const GameplayManager* city = GameplayManager::instance.get();
        const GameObject* panel = city ? city->_pauseScreen.get() : nullptr;
        return panel && panel->activeInHierarchy();
    });
    // The outer function is a factory: it makes a new watch from the engine as it is at that
    // moment and returns the check that keeps it. The check holds the watch through a shared
    // pointer, so copies of the check go on using the same watch and what it remembers.
    rules->AddInvariant("the wallet changes only through its operations", [](Engine& e) {
        auto watch = std::make_shared<WalletWatch>(e);
        return [watch](Engine& engine) { return watch->Check(engine); };
    });
    rules->AddInvariant("a level's kept result only improves", [](Engine& e) {
        auto watch = std::make_shared<LevelRecordsWatch>(e);
        return [watch](Engine& engine) { return watch->Check(engine); };
    });
    return rules;
}

}  // namespace

// The built-ins, then each module's commands, one line each.
ScriptCommands BuildScriptCommands() {
    // No engine is needed to fill the table, which lets RunMain build one merely to load the
    // script; a script that fails there ends the run with exit code 2 before a window opens.
    ScriptCommands commands;
    RegisterInputScriptCommands(commands);
    RegisterAdsScriptCommands(commands);
    RegisterDeviceScriptCommands(commands);
    RegisterToastScriptCommand(commands);
    RegisterStuntScriptCommands(commands);
    RegisterPauseScriptCommands(commands);
    RegisterAutopilotScriptCommands(commands);
    // The rules are built anew on each call, so two tables do not share one rules object.
    RegisterMonkeyScriptCommands(commands, BuildMonkeyRules());
    return commands;
}

}  // namespace sc
