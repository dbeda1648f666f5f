// The invariants every scene keeps, watched by each monkey run.
#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/script/MonkeyRules.h"

namespace sc {

namespace {

// The log lines written since the run began, each seen once.
class LogCursor {
  public:
    // Starting at the current end of the log leaves out what was written before the run.
    LogCursor() : next_(Log::Lines().size()) {}
    template <class F>
    std::string Scan(F&& fn) {
        const auto& lines = Log::Lines();
        if (next_ > lines.size()) next_ = 0;  // the log was cleared
        for (; next_ < lines.size(); ++next_) {
            std::string seen = fn(lines[next_]);
            if (!seen.empty()) {
                // Steps past the reported line before returning, so the next scan starts with the
                // line after it and does not report the same one twice.
                ++next_;
                return seen;
            }
        }
        return {};
    }

  private:
    size_t next_;
};

bool IsError(const std::string& line) {
    // With position 0, rfind compares at the start of the line only, which makes this a prefix
    // test.
    return line.rfind("error: ", 0) == 0;
}

// What the engine writes when a component moment or a routine throws (Engine::LogFailure).
bool IsComponentFailure(const std::string& line) {
    // Static, so the pattern is compiled once and not for each line. A line such as `error:
    // Car.Update on "Player" failed: bad index` matches; the part after "failed" may be absent.
    static const std::regex failure(R"(^error: \w+\.\w+ on ".*" failed(: .*)?$)");
    return IsError(line) &&
           (line.rfind("error: routine failed", 0) == 0 || std::regex_match(line, failure));
}

}  // namespace

// Some of the checks keep a reference to `rules`, so it must outlive the runs that use them. Each
// log invariant has a cursor of its own, since a shared one would let the first check use up lines
// the second still has to see.
void AddPlatformMonkeyInvariants(MonkeyRules& rules) {
    rules.AddInvariant("no component moment fails", [](Engine&) -> MonkeyRules::Check {
        auto cursor = std::make_shared<LogCursor>();
        return [cursor](Engine&) {
            return cursor->Scan([](const std::string& line) {
                return IsComponentFailure(line) ? line : std::string();
            });
        };
    });
    rules.AddInvariant("no error the game does not mean", [&rules](Engine&) -> MonkeyRules::Check {
        auto cursor = std::make_shared<LogCursor>();
        return [cursor, &rules](Engine&) {
            return cursor->Scan([&rules](const std::string& line) {
                bool unmeant =
                    IsError(line) && !IsComponentFailure(line) && !rules.ErrorAllowed(line);
                return unmeant ? line : std::string();
            });
        };
    });
    rules.AddInvariant(
        "time scale is 1 when no pause holds it", [&rules](Engine&) -> MonkeyRules::Check {
            return [&rules](Engine& e) -> std::string {
                float s = e.time.timeScale;
                // Pauses are asked about only when the scale is off 1 by a millionth or more.
                if (std::fabs(s - 1.0f) < 1e-6f || rules.Paused(e)) return {};
                char shown[32];
                std::snprintf(shown, sizeof shown, "%g", s);
                return std::string("time scale is ") + shown + " with no pause in effect";
            };
        });
}

}  // namespace sc
