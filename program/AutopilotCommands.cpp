/*
 * Adds script commands that put an autopilot on the active car, wait for it, remove it, or play
 * back a level's best run. Each command is a pair of functions: one checks the words and returns a
 * usage text, the other acts and returns an error, with an empty string for success in both. The
 * waiting commands hand the script an activity that is asked around frames until it finishes or
 * returns an error. The commands share no variables: the driver is looked up again in the active
 * scene whenever it is needed.
 */
#include "program/AutopilotCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "modes/LevelReplay.h"
#include "modes/Waypoints.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/script/ScriptCommands.h"
#include "platform/vehicle/AutopilotDriver.h"
#include "platform/vehicle/CarController.h"

namespace sc {

namespace {

// This name is the only link between the command that creates the driver and those that find it
// later, so creation and lookup must use the same one.
constexpr const char* kDriverObject = "Autopilot";

AutopilotDriver* FindDriver(Engine& e) {
    Scene* scene = e.activeScene();
    GameObject* o = scene ? scene->Find(kDriverObject) : nullptr;
    return o ? o->GetComponent<AutopilotDriver>() : nullptr;
}

std::string Where(const AutopilotDriver& d) {
    const CarController* car = d.car();
    if (!car) return "its car has gone";
    const glm::vec3 p = car->transform().position();
    char text[200];
    std::snprintf(text, sizeof text,
                  "car at (%.2f, %.2f, %.2f) at %.1f km/h, driving to point %d of %d",
                  static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z),
                  static_cast<double>(car->speed), d.pilot()->target(), d.pilot()->pointCount());
    return text;
}

// Waits for the pilot's arrival or the level's end, failing when `frames` pass first.
class AutopilotWait : public Script::Activity {
  public:
    AutopilotWait(int frames, double seconds) : frames_(frames), seconds_(seconds) {}
    std::string BeforeFrame(Engine&) override { return {}; }
    // Looks the driver up afresh on each frame, because the scene, the driver or its car can go
    // away during the wait; that ends the wait with an error. A level that ends counts as done,
    // just like an arrival.
    std::string AfterFrame(Engine& e) override {
        const AutopilotDriver* d = FindDriver(e);
        if (!d || !d->car()) return "autopilot: the autopilot stopped before arriving";
        done_ = d->pilot()->arrived() || d->levelEnded();
        // Arrival is tested first, so reaching the end on the very last allowed frame still
        // succeeds. With `frames_` at 30, the 30th unfinished frame fails.
        if (!done_ && ++seen_ >= frames_) {
            char text[64];
            std::snprintf(text, sizeof text, "autopilot: not there after %g s: ", seconds_);
            return text + Where(*d);
        }
        return {};
    }
    bool Finished() const override { return done_; }

  private:
    int frames_;
    double seconds_;
    int seen_ = 0;
    bool done_ = false;
};

// Starts the best run's replay on the first attempt that has not taken a step yet (the level
// loaded now, or the next one to load), then waits for its end.
class ReplayWait : public Script::Activity {
  public:
    ReplayWait(int frames, double seconds) : frames_(frames), seconds_(seconds) {}
    // Starting happens before the frame, while the attempt still has zero steps, so the replay
    // covers the run from its first step. An attempt already under way is passed over, and the
    // wait goes on until a fresh one appears.
    std::string BeforeFrame(Engine& e) override {
        if (started_) return {};
        auto* r = e.FindComponent<LevelReplay>();
        if (r && r->running() && r->runSteps == 0) {
            if (!r->PlayBest()) return "replay: no usable best run of this level (see the log)";
            replay_.Reset(r);
            started_ = true;
        }
        return {};
    }
    std::string AfterFrame(Engine&) override {
        // Counts from the first frame of the wait, not from the replay's start, so the time
        // allowed covers both waiting for a level and playing the run.
        ++seen_;
        if (started_) {
            LevelReplay* r = replay_.get();
            if (!r) return "replay: the level went away before the replay ended";
            if (!r->replayResult.empty()) {
                done_ = true;
                // `rfind` with position 0 is a prefix test: a result that begins with "same
                // finish" passes whatever follows it, and any other text becomes the script's
                // error.
                if (r->replayResult.rfind("same finish", 0) != 0)
                    return "replay: " + r->replayResult;
                return {};
            }
        }
        if (seen_ >= frames_) {
            char text[96];
            std::snprintf(text, sizeof text, "replay: %s after %g s",
                          started_ ? "no end" : "no level began", seconds_);
            return text;
        }
        return {};
    }
    bool Finished() const override { return done_; }

  private:
    int frames_;
    double seconds_;
    int seen_ = 0;
    bool started_ = false;
    bool done_ = false;
    Ref<LevelReplay> replay_;
};

}  // namespace

void RegisterAutopilotScriptCommands(ScriptCommands& commands) {
    commands.Add(
        "autopilot",
        {[](const Registry&, const Script::Command& c) -> std::string {
             if (c.words.size() <= 2) return {};
             return "usage: autopilot [PATH-TO-WAYPOINTS] | autopilot wait SECONDS | autopilot off";
         },
         [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
             Waypoints* w = nullptr;
             if (c.words.size() == 2) {
                 GameObject* o = e.Find(c.words[1]);
                 if (!o) return "no object at \"" + c.words[1] + "\"";
                 w = o->GetComponent<Waypoints>();
                 if (!w) return "\"" + c.words[1] + "\" has no Waypoints";
             } else {
                 w = e.FindComponent<Waypoints>();
                 if (!w) return "no active Waypoints (is a level active?)";
             }
             if (w->points.empty()) return "the waypoints " + w->gameObject().Path() + " are empty";
             auto* car = e.FindComponent<CarController>();
             if (!car) return "no active car to drive";
             Scene* scene = e.activeScene();
             if (!scene) return "no active scene";
             // The old driver is switched off and renamed before it is destroyed, so a later
             // search by name cannot pick it instead of the new one. This comes after the checks
             // above, so a command that fails them leaves a running autopilot alone.
             if (AutopilotDriver* old = FindDriver(e)) {
                 old->gameObject().SetActive(false);
                 old->gameObject().name += " (off)";
                 e.Destroy(old->gameObject());
             }
             std::vector<Autopilot::Point> points;
             for (size_t i = 0; i < w->points.size(); ++i) {
                 const glm::vec4& p = w->points[i];
                 const int index = static_cast<int>(i);
                 // The waypoints keep their flags as lists of point indices, turned here into
                 // flags on each point: a `boost` list of {3, 4} marks the fourth and fifth
                 // points.
                 auto listed = [index](const std::vector<int>& list) {
                     return std::find(list.begin(), list.end(), index) != list.end();
                 };
                 points.push_back({{p.x, p.y, p.z},
                                   p.w,
                                   listed(w->boost),
                                   listed(w->handbrake),
                                   listed(w->straight)});
             }
             // The object stays inactive until the driver has its car and points, so the component
             // is not active while half set up.
             GameObject& o = scene->CreateRoot(kDriverObject);
             o.SetActive(false);
             o.AddComponent<AutopilotDriver>().Drive(*car, std::move(points));
             o.SetActive(true);
             return {};
         }});
    commands.Add("autopilot wait",
                 {[](const Registry&, const Script::Command& c) -> std::string {
                      // The order of the tests matters: std::stod throws on text that is not a
                      // number, so IsNumber has to reject such words first. The second function
                      // relies on this check when it converts the word again.
                      if (c.words.size() == 3 && IsNumber(c.words[2], false) &&
                          std::stod(c.words[2]) > 0 && std::stod(c.words[2]) <= 1e5)
                          return {};
                      return "usage: autopilot wait SECONDS (more than 0, up to 100000)";
                  },
                  [](Engine& e, const Script::Command& c, Script::Turn& t) -> std::string {
                      const AutopilotDriver* d = FindDriver(e);
                      if (!d || !d->car()) return "the autopilot is not driving";
                      // Already there, so no activity is set and there is nothing to wait for.
                      if (d->pilot()->arrived() || d->levelEnded()) return {};
                      const double seconds = std::stod(c.words[2]);
                      // Rounds up to whole frames: at 60 frames a second, 0.5 s gives 30 and 0.51
                      // s gives 31 (30.6). The small subtraction keeps floating-point error from
                      // adding a frame, as when 1.1 * 50 comes out slightly above 55.
                      t.frames = static_cast<int>(std::ceil(seconds * t.fps - 1e-6));
                      t.activity = std::make_shared<AutopilotWait>(t.frames, seconds);
                      return {};
                  }});
    commands.Add("replay", {[](const Registry&, const Script::Command& c) -> std::string {
                                if (c.words.size() == 2 && IsNumber(c.words[1], false) &&
                                    std::stod(c.words[1]) > 0 && std::stod(c.words[1]) <= 1e5)
                                    return {};
                                return "usage: replay SECONDS (more than 0, up to 100000)";
                            },
                            [](Engine&, const Script::Command& c, Script::Turn& t) -> std::string {
                                const double seconds = std::stod(c.words[1]);
                                t.frames = static_cast<int>(std::ceil(seconds * t.fps - 1e-6));
                                t.activity = std::make_shared<ReplayWait>(t.frames, seconds);
                                return {};
                            }});
    commands.Add("autopilot off", {[](const Registry&, const Script::Command& c) -> std::string {
                                       return c.words.size() == 2 ? "" : "usage: autopilot off";
                                   },
                                   [](Engine& e, const Script::Command&, Script::Turn&) {
                                       // With no driver in the scene this does nothing and still
                                       // succeeds, so a script may switch off an autopilot that is
                                       // not there.
                                       if (AutopilotDriver* d = FindDriver(e)) {
                                           d->gameObject().SetActive(false);
                                           d->gameObject().name += " (off)";
                                           e.Destroy(d->gameObject());
                                       }
                                       return std::string();
                                   }});
}

}  // namespace sc
