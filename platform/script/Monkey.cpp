/*
 * Plays the game with random input for a set number of frames while checking invariants.
 * BeforeFrame feeds one step of the current gesture and the driving controls to the engine's
 * input, picking a new gesture when the last is done; AfterFrame then counts the frame, runs the
 * checks and returns a message if one fails. Random choices made here draw on one generator, so a
 * seeded run depends on the order and number of draws. Both a broken invariant and the last frame
 * release the controls.
 */
#include "platform/script/Monkey.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"

namespace sc {

// A seed of 0 asks for a random one, and seeded_ remembers that for the report. The generator is
// built from seed_, so seed_ must be declared before rng_ in the class. Run 0 uses the seed
// unchanged; later runs shift it, with unsigned wraparound, to get a different sequence.
Monkey::Monkey(const MonkeyRules& rules, Engine& engine, uint32_t seed, uint32_t run,
               int64_t frames, int fps)
    : seed_(seed ? seed : std::random_device{}()),
      run_(run),
      seeded_(seed != 0),
      rng_(seed_ + run * 0x9E3779B9u),
      frames_(frames),
      fps_(std::max(fps, 1)) {
    // Watches keep pointers to the invariants, which must therefore outlive the monkey.
    for (const auto& inv : rules.invariants()) watches_.push_back({&inv, inv.watch(engine)});
    for (const auto& hand : rules.hands()) offers_.push_back(hand(engine));
}

bool Monkey::Chance(double p) {
    return std::uniform_real_distribution<double>(0, 1)(rng_) < p;
}

int Monkey::Frames(double minSeconds, double maxSeconds) {
    double s = std::uniform_real_distribution<double>(minSeconds, maxSeconds)(rng_);
    // Fractions are cut off, but a step lasts at least one frame: at 60 fps, 0.5 s is 30 frames
    // and 0.01 s is 1.
    return std::max(1, static_cast<int>(s * fps_));
}

// Buttons a player could aim at: active, enabled, interactable, on a canvas, partly on screen.
std::vector<Monkey::Target> Monkey::VisibleButtons(Engine& e) const {
    std::vector<Target> out;
    glm::vec2 window = e.screenSize;
    for (Scene* s : e.loadedScenes())
        s->ForEach([&](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            Button* b = o.GetComponent<Button>();
            if (!b || !b->enabled() || !b->interactable || !o.GetComponentInParent<Canvas>())
                return;
            render::Rect r = layout::ScreenRect(o, window);
            // Clips the button to the window. In a window 800 wide, a button from x = 780 to 850
            // becomes 780 to 799.
            glm::vec2 lo = glm::max(glm::vec2(r.x, r.y), glm::vec2(0));
            glm::vec2 hi = glm::min(glm::vec2(r.x + r.w, r.y + r.h), window - glm::vec2(1));
            // Less than a pixel either way is dropped, which also keeps min below max for the draw
            // in PointIn.
            if (hi.x - lo.x >= 1 && hi.y - lo.y >= 1) out.push_back({lo, hi});
        });
    return out;
}

glm::vec2 Monkey::PointIn(const Target& t) {
    return {std::uniform_real_distribution<float>(t.min.x, t.max.x)(rng_),
            std::uniform_real_distribution<float>(t.min.y, t.max.y)(rng_)};
}

glm::vec2 Monkey::AnyPoint(const Engine& e) {
    return PointIn({{0, 0}, e.screenSize - glm::vec2(1)});
}

void Monkey::NextGesture(Engine& e) {
    gesture_ = MonkeyGesture();
    // The first hand that accepts and leaves steps to run wins, and the random choice below is
    // skipped.
    for (auto& offer : offers_)
        if (offer(e, rng_, gesture_) && !gesture_.done()) {
            ++answers_;
            return;
        }
    // A refused offer may have left steps behind, so start clean.
    gesture_ = MonkeyGesture();
    double roll = std::uniform_real_distribution<double>(0, 1)(rng_);
    std::vector<Target> buttons;
    // Rolls of 0.67 and up never aim at a button, so they skip the scene walk.
    if (roll < 0.67) buttons = VisibleButtons(e);
    auto aim = [&]() {
        if (buttons.empty()) return AnyPoint(e);
        size_t i = std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(rng_);
        return PointIn(buttons[i]);
    };
    // With no button visible, a roll of 0.3 falls through to the tap branch, and taps then cover
    // everything below 0.52.
    if (roll < 0.45 && !buttons.empty()) {
        gesture_.Click(aim(), Frames(0, 0.3));
        ++presses_;
    } else if (roll < 0.52) {
        gesture_.Click(AnyPoint(e), Frames(0, 0.3));
        ++taps_;
    } else if (roll < 0.67) {
        // From a button half the time, so carousels and lists get dragged, not only the backdrop.
        glm::vec2 from = Chance(0.5) ? aim() : AnyPoint(e);
        glm::vec2 by{std::uniform_real_distribution<float>(-500, 500)(rng_),
                     std::uniform_real_distribution<float>(-300, 300)(rng_)};
        glm::vec2 to = glm::clamp(from + by, glm::vec2(0), e.screenSize - glm::vec2(1));
        gesture_.Drag(from, to, Frames(0.05, 0.6));
        ++drags_;
    } else if (roll < 0.72) {
        gesture_.Scroll(AnyPoint(e), Chance(0.5) ? 1.0f : -1.0f, Frames(0, 0.2));
        ++scrolls_;
    } else {
        gesture_.Idle(Frames(0.1, 2.5));
    }
    gesture_.Idle(Frames(0, 0.4));  // a beat before the next move
}

// Pedals, steering, boost and handbrake as a gamepad gives them, held a while then changed.
void Monkey::Drive(Engine& e) {
    // Set to 3, the count keeps the same controls for three frames before the next draw.
    if (--driveLeft_ <= 0) {
        auto amount = [&](double p) {
            return Chance(p) ? std::uniform_real_distribution<float>(0.2f, 1)(rng_) : 0.0f;
        };
        driving_.throttle = amount(0.6);
        driving_.brake = amount(0.25);
        driving_.steer = Chance(0.3) ? 0 : std::uniform_real_distribution<float>(-1, 1)(rng_);
        driving_.boost = Chance(0.2);
        driving_.handbrake = Chance(0.1);
        driveLeft_ = Frames(0.3, 3);
    }
    const Input::Driving& d = driving_;
    e.input.UpdateDrivingFromKeys(d.throttle, d.brake, d.steer, d.boost, d.handbrake);
    e.input.SetAxis("Horizontal", d.steer);
    // Throttle 0.8 with brake 0.3 gives 0.5.
    e.input.SetAxis("Vertical", d.throttle - d.brake);
}

// Hands off at the end, so the script's next lines start from a player at rest.
void Monkey::Release(Engine& e) {
    // A run can end in the middle of a drag, with the button still down.
    e.input.SetButton(0, false);
    e.input.UpdateDrivingFromKeys(0, 0, 0, false, false);
}

std::string Monkey::BeforeFrame(Engine& e) {
    // Refilled before RunStep, so no frame passes without a gesture step.
    if (gesture_.done()) NextGesture(e);
    gesture_.RunStep(e);
    Drive(e);
    return {};
}

std::string Monkey::Where(const Engine& e) const {
    char time[64];
    std::snprintf(time, sizeof time, "%.2f", e.time.time);
    Scene* s = e.activeScene();
    // Runs count from 0 inside but are shown from 1, and the first is left out.
    return "seed " + std::to_string(seed_) + (seeded_ ? "" : " (random; not repeatable)") +
           (run_ ? ", monkey run " + std::to_string(run_ + 1) : "") + ", game time " + time +
           " s, monkey frame " + std::to_string(played_) + ", scene " + (s ? s->name : "(none)");
}

std::string Monkey::AfterFrame(Engine& e) {
    // Counted first, so a failure message and the frame limit both include this frame.
    ++played_;
    if (Scene* s = e.activeScene()) scenes_.insert(s->name);
    // Following the quit button ends a player's session; the monkey plays on.
    if (e.quitRequested) {
        e.quitRequested = false;
        ++quits_;
    }
    for (auto& w : watches_) {
        std::string seen = w.check(e);
        if (!seen.empty()) {
            Release(e);
            // The first failure ends the pass; later watches are not asked this frame.
            return "monkey: invariant \"" + w.invariant->name + "\" broken: " + seen + " (" +
                   Where(e) + ")";
        }
    }
    // Comes after the checks, so the last frame is tested too. Finishing returns an empty string,
    // just as an ordinary frame does.
    if (played_ >= frames_) {
        Release(e);
        Log::Info(Summary());
    }
    return {};
}

std::string Monkey::Summary() const {
    std::string scenes;
    for (const auto& s : scenes_) scenes += (scenes.empty() ? "" : " ") + s;
    return "monkey: seed " + std::to_string(seed_) +
           (run_ ? " (run " + std::to_string(run_ + 1) + ")" : "") + ", " +
           std::to_string(played_) + " frames, " + std::to_string(presses_) + " button presses, " +
           std::to_string(taps_) + " taps, " + std::to_string(drags_) + " drags, " +
           std::to_string(scrolls_) + " scrolls, " + std::to_string(answers_) + " hand turns, " +
           std::to_string(quits_) + " quits; scenes: " + scenes;
}

}  // namespace sc
