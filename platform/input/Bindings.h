#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sc {

// The driving actions a player can put on keys and pad controls.
enum class Action {
    Throttle,
    Brake,
    SteerLeft,
    SteerRight,
    Boost,
    Handbrake,
    CameraView,
    ResetCar,
    Pause,
};
inline constexpr int kActionCount = 9;

// Which keys and which pad control do each action. Each action has two keyboard slots (the second
// usually the arrow keys' alternative) and one pad slot; an empty slot does nothing. Keys go by
// the names the desktop backend gives them ("W", "Left Shift"); pad controls by the names below
// ("Right Trigger", "Left Stick Left", "A"). One key or control does one action at most: Bind
// refuses a clash.
class Bindings {
  public:
    static constexpr int kKeySlots = 2;
    static constexpr int kPadSlot = kKeySlots;  // the slot index of the pad control
    static constexpr int kSlots = kKeySlots + 1;

    Bindings();  // the defaults
    static const Bindings& Defaults();

    const std::string& Get(Action a, int slot) const;
    // Puts `name` on the action's slot. Refused (false, `clash` the action holding it) when
    // another slot holds it already; rebinding a slot to what it holds is accepted. An empty
    // name clears the slot. Names the game does not know are refused too (`clash` left empty).
    bool Bind(Action a, int slot, const std::string& name, Action* clash = nullptr);
    // Who holds `name` (a key for slots 0-1, a pad control for slot 2), if anyone.
    bool Holder(const std::string& name, bool pad, Action* action, int* slot) const;

    bool operator==(const Bindings&) const = default;

    // Stable names for the store and the screen: "Throttle", ..., "ResetCar", "Pause", and the
    // player-facing label ("STEER LEFT").
    static std::string_view Name(Action a);
    static std::string_view Label(Action a);
    static bool FromName(std::string_view name, Action* out);

    // Every key name the desktop backend may report that can be bound (F11 cannot: it belongs
    // to the window), and every pad control, in the order a list of them shows.
    static bool KnownKey(std::string_view name);
    static bool KnownPadControl(std::string_view name);
    static const std::vector<std::string_view>& PadControls();

  private:
    std::array<std::array<std::string, kSlots>, kActionCount> slots_;
};

}  // namespace sc
