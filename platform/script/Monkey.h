#pragma once
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/script/MonkeyGesture.h"
#include "platform/script/MonkeyRules.h"
#include "platform/script/Script.h"

namespace sc {

class Engine;

// A random player for a stretch of frames: it presses visible interactable buttons through the
// pointer, taps, drags and scrolls, drives with random pedals, steering, boost and handbrake, and
// lets the modules' hands answer what they put on screen (ads). Its choices come from the run's
// seed alone, so a seed plays the same game again. After every frame it checks the rules'
// invariants; the first one broken ends the run, naming the invariant, the seed, the game time
// and the scene.
class Monkey : public Script::Activity {
  public:
    // `frames` at `fps` frames a game second. `seed` is the run's --seed (0: a random one, and the
    // run cannot be repeated); the script's later monkey runs (`run` 1, 2, ...) play on from
    // streams of their own.
    Monkey(const MonkeyRules& rules, Engine& engine, uint32_t seed, uint32_t run, int64_t frames,
           int fps);

    std::string BeforeFrame(Engine& engine) override;
    std::string AfterFrame(Engine& engine) override;

    int64_t framesPlayed() const { return played_; }
    // One line on what the run did, logged at its end.
    std::string Summary() const;

  private:
    struct Target {
        glm::vec2 min, max;
    };
    void NextGesture(Engine& engine);
    void Drive(Engine& engine);
    void Release(Engine& engine);
    std::vector<Target> VisibleButtons(Engine& engine) const;
    glm::vec2 PointIn(const Target& t);
    glm::vec2 AnyPoint(const Engine& engine);
    int Frames(double minSeconds, double maxSeconds);
    bool Chance(double p);
    std::string Where(const Engine& engine) const;

    struct Watch {
        const MonkeyRules::Invariant* invariant;
        MonkeyRules::Check check;
    };
    std::vector<Watch> watches_;
    std::vector<MonkeyRules::Offer> offers_;
    uint32_t seed_;
    uint32_t run_;
    bool seeded_;
    std::mt19937 rng_;
    int64_t frames_;
    int64_t played_ = 0;
    int fps_ = 60;
    MonkeyGesture gesture_;
    Input::Driving driving_;
    int driveLeft_ = 0;
    int presses_ = 0, taps_ = 0, drags_ = 0, scrolls_ = 0, answers_ = 0, quits_ = 0;
    std::set<std::string> scenes_;
};

}  // namespace sc
