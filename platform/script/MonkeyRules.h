#pragma once
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/script/MonkeyGesture.h"

namespace sc {

class Engine;

// What a monkey run checks after every frame and what its hands know beyond buttons, drags,
// scrolls and driving. The program fills it once: the platform's invariants, then each game
// folder's and module's, one line each. Every run makes fresh watchers from these, so a run's
// baselines are its own.
class MonkeyRules {
  public:
    // After a frame: "" while the invariant holds, else what was seen.
    using Check = std::function<std::string(Engine&)>;
    // Called when a run starts (the engine as it stands is the baseline); returns the run's check.
    using Watcher = std::function<Check(Engine&)>;
    // Before the monkey picks its next gesture: fills `gesture` and returns true when the module
    // has something on screen to answer (an ad showing), false to leave the choice to the monkey.
    using Offer = std::function<bool(Engine&, std::mt19937&, MonkeyGesture&)>;
    using Hand = std::function<Offer(Engine&)>;

    MonkeyRules() = default;
    // Watchers may keep a reference to the rules, so they stay where they were made.
    MonkeyRules(const MonkeyRules&) = delete;
    MonkeyRules& operator=(const MonkeyRules&) = delete;

    struct Invariant {
        std::string name;
        Watcher watch;
    };

    void AddInvariant(std::string name, Watcher watch);
    void AddHand(Hand hand);
    // Error lines containing `text` are ones the game means to log (a scene set up without
    // something it may lack).
    void AllowError(std::string text);
    // Whether a pause holds the clock now; a time scale other than 1 is a fault unless one does.
    void AddPause(std::function<bool(const Engine&)> paused);

    const std::vector<Invariant>& invariants() const { return invariants_; }
    const std::vector<Hand>& hands() const { return hands_; }
    bool ErrorAllowed(const std::string& line) const;
    bool Paused(const Engine& engine) const;

  private:
    std::vector<Invariant> invariants_;
    std::vector<Hand> hands_;
    std::vector<std::string> allowedErrors_;
    std::vector<std::function<bool(const Engine&)>> pauses_;
};

// (MonkeyInvariants.cpp) The invariants that hold in every scene: no component moment fails, no
// error is logged that the game did not mean, the time scale is 1 whenever no pause holds it.
void AddPlatformMonkeyInvariants(MonkeyRules& rules);

}  // namespace sc
