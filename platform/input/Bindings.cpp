/*
 * Keeps the table of which key or pad control drives each action. A table starts as a copy of the
 * defaults in kActions; Bind then accepts a name only if it is known for that kind of slot and
 * Holder finds it in no other slot, and Get reads it back. Keys and pad controls are separate sets
 * of names: the keyboard's "A" steers left while the pad's "A" boosts. The lists of known names
 * are built on first use and shared by all tables.
 */
#include "platform/input/Bindings.h"

#include <algorithm>
#include <unordered_set>

namespace sc {
namespace {

// One row per action: `name` is what FromName matches, `label` is the text for the player, and
// `defaults` holds the two keyboard slots followed by the pad slot.
struct ActionInfo {
    std::string_view name, label;
    std::array<std::string_view, Bindings::kSlots> defaults;
};

// Rows are looked up by the action's number, so they must stand in the order of Action. The
// constructor copies these defaults straight into the slots without Bind's checks, so a key or a
// pad control repeated here would not be refused.
constexpr std::array<ActionInfo, kActionCount> kActions{{
    {"Throttle", "THROTTLE", {"W", "Up", "Right Trigger"}},
    {"Brake", "BRAKE / REVERSE", {"S", "Down", "Left Trigger"}},
    {"SteerLeft", "STEER LEFT", {"A", "Left", "Left Stick Left"}},
    {"SteerRight", "STEER RIGHT", {"D", "Right", "Left Stick Right"}},
    {"Boost", "BOOST", {"Left Shift", "Right Shift", "A"}},
    {"Handbrake", "HANDBRAKE", {"Space", "", "B"}},
    {"CameraView", "CAMERA VIEW", {"C", "", "Y"}},
    {"ResetCar", "RESET CAR", {"R", "", "X"}},
    {"Pause", "PAUSE", {"P", "Escape", "Start"}},
}};

const std::unordered_set<std::string_view>& KeyNames() {
    // The names SDL gives the keys of a full keyboard (what the desktop backend reports), less
    // F11, the window's full-screen key.
    static const std::unordered_set<std::string_view> names = [] {
        std::unordered_set<std::string_view> n{"Space",       "Return",
                                               "Escape",      "Backspace",
                                               "Tab",         "Left Shift",
                                               "Right Shift", "Left Ctrl",
                                               "Right Ctrl",  "Left Alt",
                                               "Right Alt",   "Up",
                                               "Down",        "Left",
                                               "Right",       "Insert",
                                               "Delete",      "Home",
                                               "End",         "PageUp",
                                               "PageDown",    "CapsLock",
                                               "Keypad 0",    "Keypad 1",
                                               "Keypad 2",    "Keypad 3",
                                               "Keypad 4",    "Keypad 5",
                                               "Keypad 6",    "Keypad 7",
                                               "Keypad 8",    "Keypad 9",
                                               "Keypad .",    "Keypad /",
                                               "Keypad *",    "Keypad -",
                                               "Keypad +",    "Keypad Enter",
                                               ",",           ".",
                                               "/",           ";",
                                               "'",           "[",
                                               "]",           "\\",
                                               "-",           "=",
                                               "`",           "F1",
                                               "F2",          "F3",
                                               "F4",          "F5",
                                               "F6",          "F7",
                                               "F8",          "F9",
                                               "F10",         "F12"};
        // Static because the set holds views, not copies: each one-character view points into this
        // string, which must live as long as the set.
        static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (size_t i = 0; i < letters.size(); ++i) n.insert(std::string_view(&letters[i], 1));
        return n;
    }();
    return names;
}

}  // namespace

const std::vector<std::string_view>& Bindings::PadControls() {
    static const std::vector<std::string_view> controls{"Right Trigger",
                                                        "Left Trigger",
                                                        "Left Stick Left",
                                                        "Left Stick Right",
                                                        "Left Stick Up",
                                                        "Left Stick Down",
                                                        "Right Stick Left",
                                                        "Right Stick Right",
                                                        "Right Stick Up",
                                                        "Right Stick Down",
                                                        "A",
                                                        "B",
                                                        "X",
                                                        "Y",
                                                        "Left Shoulder",
                                                        "Right Shoulder",
                                                        "D-pad Up",
                                                        "D-pad Down",
                                                        "D-pad Left",
                                                        "D-pad Right",
                                                        "Back",
                                                        "Start",
                                                        "Left Stick Press",
                                                        "Right Stick Press"};
    return controls;
}

Bindings::Bindings() {
    for (int a = 0; a < kActionCount; ++a)
        for (int s = 0; s < kSlots; ++s) slots_[a][s] = std::string(kActions[a].defaults[s]);
}

const Bindings& Bindings::Defaults() {
    static const Bindings defaults;
    return defaults;
}

const std::string& Bindings::Get(Action a, int slot) const {
    // Out-of-range requests get a reference to this one string, so the result is valid even then
    // and reads like an unbound slot.
    static const std::string none;
    const int i = static_cast<int>(a);
    return i >= 0 && i < kActionCount && slot >= 0 && slot < kSlots ? slots_[i][slot] : none;
}

bool Bindings::Holder(const std::string& name, bool pad, Action* action, int* slot) const {
    // Many slots may be empty at once, so an empty name has no holder; without this, clearing a
    // slot would clash with one already empty.
    if (name.empty()) return false;
    // The slot range picks the set of names: 0 and 1 for keys, 2 alone for the pad, so the pad's
    // "A" under Boost does not clash with the keyboard's "A" under SteerLeft.
    for (int a = 0; a < kActionCount; ++a)
        for (int s = pad ? kPadSlot : 0; s < (pad ? kSlots : kKeySlots); ++s)
            if (slots_[a][s] == name) {
                if (action) *action = static_cast<Action>(a);
                if (slot) *slot = s;
                return true;
            }
    return false;
}

bool Bindings::Bind(Action a, int slot, const std::string& name, Action* clash) {
    const int i = static_cast<int>(a);
    if (i < 0 || i >= kActionCount || slot < 0 || slot >= kSlots) return false;
    const bool pad = slot == kPadSlot;
    // An empty name skips this check, as it clears the slot. A key name offered to the pad slot,
    // such as "Space", is refused here with `clash` untouched.
    if (!name.empty() && !(pad ? KnownPadControl(name) : KnownKey(name))) return false;
    Action holder;
    int at;
    // Finding the name in this very slot is no clash: with the defaults, "W" on Throttle's slot 0
    // passes again. "W" on Throttle's slot 1 is refused, with `clash` set to Throttle itself.
    if (Holder(name, pad, &holder, &at) && !(holder == a && at == slot)) {
        if (clash) *clash = holder;
        return false;
    }
    slots_[i][slot] = name;
    return true;
}

std::string_view Bindings::Name(Action a) {
    // Indexes the table directly, so `a` must be one of the enumerators.
    return kActions[static_cast<size_t>(a)].name;
}

std::string_view Bindings::Label(Action a) {
    return kActions[static_cast<size_t>(a)].label;
}

// An exact, case-sensitive match on the stable name, not the label. `out` must not be null, and
// keeps its old value when nothing matches.
bool Bindings::FromName(std::string_view name, Action* out) {
    for (int a = 0; a < kActionCount; ++a)
        if (kActions[a].name == name) {
            *out = static_cast<Action>(a);
            return true;
        }
    return false;
}

bool Bindings::KnownKey(std::string_view name) {
    return KeyNames().count(name) > 0;
}

bool Bindings::KnownPadControl(std::string_view name) {
    const auto& c = PadControls();
    return std::find(c.begin(), c.end(), name) != c.end();
}

}  // namespace sc
