// Script commands that stand in for the player's hands in headless runs.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/script/ScriptCommands.h"

namespace sc {

namespace {
// A finite number: "nan" or an overflow would reach the input state and everything that reads it.
bool Number(const std::string& s, float& out) {
    // strtof leaves errno alone on success, so a stale ERANGE from an earlier call would make a
    // good number fail. That is why it is cleared first.
    char* end = nullptr;
    errno = 0;
    out = std::strtof(s.c_str(), &end);
    // An empty string leaves end on its terminator and would look like a full parse, hence the
    // separate test. Text after the number, as in "12px", stops end early and fails. The words
    // "inf" and "nan" parse without a range error, so only isfinite turns them away.
    return !s.empty() && end && *end == '\0' && errno != ERANGE && std::isfinite(out);
}
// `count` words, the last saying which way a button or key goes.
bool DownOrUp(const Script::Command& c, size_t count) {
    // The count includes the command's own name, so "touch down" is 2 and "key NAME down" is 3.
    // Testing the size first keeps back() off an empty list.
    return c.words.size() == count && (c.words.back() == "down" || c.words.back() == "up");
}
}  // namespace

// Each command is a pair of functions. The first looks only at the words and returns a usage
// message, or an empty string if they are fine. The second acts on the engine and parses the words
// again with no checks of its own, so it relies on the first having accepted them. A rule added to
// one must suit the other.
void RegisterInputScriptCommands(ScriptCommands& commands) {
    commands.Add("pointer", {[](const Registry&, const Script::Command& c) -> std::string {
                                 float x, y;
                                 // words[0] is the command name. The size test comes first, so the
                                 // later indexes are in range.
                                 return c.words.size() == 3 && Number(c.words[1], x) &&
                                                Number(c.words[2], y)
                                            ? ""
                                            : "usage: pointer X Y (window pixels)";
                             },
                             [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
                                 glm::vec2 to{std::strtof(c.words[1].c_str(), nullptr),
                                              std::strtof(c.words[2].c_str(), nullptr)};
                                 // The move is this frame's pointer motion, as a real mouse's
                                 // would be (Y positive upwards), so scripts can drag.
                                 glm::vec2 d = to - e.input.pointer;
                                 // From pointer (100, 200), "pointer 130 180" gives d = (30, -20),
                                 // so Mouse X gets 30 and Mouse Y gets +20, an upward move.
                                 e.input.AddAxis("Mouse X", d.x);
                                 e.input.AddAxis("Mouse Y", -d.y);
                                 // Stored last, because d is measured from the old position;
                                 // setting it earlier would make every move zero.
                                 e.input.pointer = to;
                                 return {};
                             }});
    commands.Add("scroll", {[](const Registry&, const Script::Command& c) -> std::string {
                                float n;
                                return c.words.size() == 2 && Number(c.words[1], n)
                                           ? ""
                                           : "usage: scroll NOTCHES (positive away from the user)";
                            },
                            [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
                                e.input.AddAxis("Mouse ScrollWheel",
                                                std::strtof(c.words[1].c_str(), nullptr) *
                                                    Input::kScrollPerNotch);
                                return {};
                            }});
    commands.Add("touch", {[](const Registry&, const Script::Command& c) -> std::string {
                               return DownOrUp(c, 2) ? "" : "usage: touch down|up";
                           },
                           [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
                               // Nothing here lets go of the button, so a script sends its own
                               // "touch up", with pointer commands between the two for a drag.
                               e.input.SetButton(0, c.words[1] == "down");
                               return {};
                           }});
    commands.Add("key", {[](const Registry&, const Script::Command& c) -> std::string {
                             return DownOrUp(c, 3) ? "" : "usage: key NAME down|up";
                         },
                         [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
                             e.input.SetKey(c.words[1], c.words[2] == "down");
                             // Runs after SetKey so the update comes with the key already changed.
                             // The arguments are throttle, brake, steer, boost and handbrake, in
                             // the order Monkey::Drive passes them, all at rest here.
                             e.input.UpdateDrivingFromKeys(0, 0, 0, false, false);
                             return {};
                         }});
    commands.Add("pad", {[](const Registry&, const Script::Command& c) -> std::string {
                             float v;
                             // The order matters: v has no value until Number has filled it.
                             // Number also rejects NaN, which would slip past both range
                             // comparisons. Exactly 0 and 1 are allowed.
                             if (c.words.size() != 3 || !Number(c.words[2], v) || v < 0 || v > 1)
                                 return "usage: pad \"CONTROL\" VALUE (0 to 1)";
                             // Reached only with a valid count and value, so an unknown control
                             // gets a message naming it instead of the general usage line.
                             return Bindings::KnownPadControl(c.words[1])
                                        ? ""
                                        : "pad: no control \"" + c.words[1] + "\"";
                         },
                         [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
                             e.input.SetPad(c.words[1], std::strtof(c.words[2].c_str(), nullptr));
                             e.input.UpdateDrivingFromKeys(0, 0, 0, false, false);
                             return {};
                         }});
    commands.Add("axis", {[](const Registry&, const Script::Command& c) -> std::string {
                              float v;
                              // Unlike pad, this has no range and no check of the name: any finite
                              // value passes, negative ones included.
                              return c.words.size() == 3 && Number(c.words[2], v)
                                         ? ""
                                         : "usage: axis \"NAME\" VALUE";
                          },
                          [](Engine& e, const Script::Command& c, Script::Turn&) -> std::string {
                              e.input.SetAxisHeld(c.words[1],
                                                  std::strtof(c.words[2].c_str(), nullptr));
                              return {};
                          }});
}

}  // namespace sc
