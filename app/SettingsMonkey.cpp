/*
 * Feeds random input to the settings screen and the driving scene through one hand added to the
 * rules. The offer it returns answers a waiting binding first, otherwise it sometimes presses a
 * non-pedal action, and it returns false when it has nothing to press. Presses are queued on the
 * gesture as down, idle and up steps, followed by a random pause.
 */
#include "app/SettingsMonkey.h"

#include <array>
#include <string>

#include "app/SettingsScreen.h"
#include "platform/core/Engine.h"
#include "platform/script/MonkeyRules.h"

namespace sc {
namespace {

// Both ends are included, so an index into n entries is drawn from 0 to n - 1.
int Between(std::mt19937& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// A key held for a few frames, then let go.
void PressKey(MonkeyGesture& g, const std::string& key, int frames) {
    // The steps hold their own copy of the name, so the key let go is the one pressed even if the
    // bindings change between.
    g.Then([key](Engine& e) { e.input.SetKey(key, true); }).Idle(frames).Then([key](Engine& e) {
        e.input.SetKey(key, false);
    });
}

void PressPad(MonkeyGesture& g, const std::string& control, int frames) {
    g.Then([control](Engine& e) { e.input.SetPad(control, 1); })
        .Idle(frames)
        .Then([control](Engine& e) { e.input.SetPad(control, 0); });
}

}  // namespace

void AddSettingsMonkeyHands(MonkeyRules& rules) {
    rules.AddHand([](Engine&) -> MonkeyRules::Offer {
        return [](Engine& e, std::mt19937& rng, MonkeyGesture& g) {
            const SettingsScreen* screen = SettingsScreen::Of(e);
            if (screen && screen->waiting >= 0) {
                static constexpr std::array<const char*, 12> kKeys{
                    "K", "W",  "Escape", "F11", "Space",    "Left Shift",
                    "J", "Up", "1",      "F5",  "Keypad 4", "C"};
                const auto& pads = Bindings::PadControls();
                // With three slots, binding 5 is action 1, slot 2: the pad column.
                const bool pad = screen->waiting % Bindings::kSlots == Bindings::kPadSlot;
                // Four times in five a pad binding gets a pad control; otherwise it gets a key,
                // which the screen answers with a hint or, for Escape, by ending the wait.
                if (pad && Between(rng, 0, 4) > 0)
                    PressPad(g,
                             std::string(pads[static_cast<size_t>(
                                 Between(rng, 0, static_cast<int>(pads.size()) - 1))]),
                             Between(rng, 1, 4));
                else
                    PressKey(g,
                             kKeys[static_cast<size_t>(
                                 Between(rng, 0, static_cast<int>(kKeys.size()) - 1))],
                             Between(rng, 1, 4));
                g.Idle(Between(rng, 1, 20));
                return true;
            }
            // Driving: the keys that are not pedals, now and then.
            if (!e.FindComponent("DrivingActions") || (screen && screen->isOpen()) ||
                Between(rng, 0, 9) > 0)
                return false;
            static constexpr std::array<Action, 3> kActions{Action::CameraView, Action::ResetCar,
                                                            Action::Pause};
            const Action a = kActions[static_cast<size_t>(Between(rng, 0, 2))];
            const std::string& key = e.input.bindings.Get(a, 0);
            const std::string& control = e.input.bindings.Get(a, Bindings::kPadSlot);
            // The coin is tossed only when both are bound; an action with one of them uses that
            // one, and one with neither gives up.
            if (!control.empty() && (key.empty() || Between(rng, 0, 1) == 0))
                PressPad(g, control, Between(rng, 1, 6));
            else if (!key.empty())
                PressKey(g, key, Between(rng, 1, 6));
            else
                return false;
            g.Idle(Between(rng, 10, 90));
            return true;
        };
    });
}

}  // namespace sc
