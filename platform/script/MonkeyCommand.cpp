// `monkey SECONDS`: a random player for that much game time, checking the invariants every frame.
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/script/Monkey.h"
#include "platform/script/ScriptCommands.h"

namespace sc {

// The run counter sits behind a shared pointer, so every copy of the run function counts on the
// same number: the first monkey line to start gets run 0, the next run 1.
void RegisterMonkeyScriptCommands(ScriptCommands& commands,
                                  std::shared_ptr<const MonkeyRules> rules) {
    static const char* kUsage = "usage: monkey SECONDS (more than 0, up to 10000000)";
    commands.Add("monkey", {[](const Registry&, const Script::Command& c) -> std::string {
                                const auto& w = c.words;
                                // IsNumber goes first because std::stod throws on a word that is
                                // no number.
                                if (w.size() != 2 || !IsNumber(w[1], false)) return kUsage;
                                double s = std::stod(w[1]);
                                return s > 0 && s <= 1e7 ? "" : kUsage;
                            },
                            [rules, runs = std::make_shared<uint32_t>(0)](
                                Engine& e, const Script::Command& c, Script::Turn& t) {
                                // Whole frames, as `wait` counts them.
                                auto frames = static_cast<int64_t>(
                                    std::ceil(std::stod(c.words[1]) * t.fps - 1e-6));
                                // The limit depends on the frame rate, which the parse-time check
                                // is not given, so it is tested here. Ten million seconds at 60
                                // fps is 600,000,000 frames and fits an int; at 300 fps it is
                                // 3,000,000,000 and does not.
                                if (frames > std::numeric_limits<int>::max())
                                    return std::string("monkey: too many frames at this --fps");
                                t.frames = static_cast<int>(frames);
                                t.activity = std::make_shared<Monkey>(*rules, e, e.options().seed,
                                                                      (*runs)++, frames, t.fps);
                                return std::string();
                            }});
}

}  // namespace sc
