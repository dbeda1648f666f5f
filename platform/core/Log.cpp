/*
 * Builds each log line from its level's prefix and the text, then echoes and stores it. The state
 * sits in function-local statics, made on first use, so logging also works from constructors that
 * run before main.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace sc {
namespace {
std::vector<std::string>& Store() {
    static std::vector<std::string> lines;
    return lines;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
// Lines may come from another thread while the window opens at start-up.
std::mutex& Guard() {
    static std::mutex m;
    return m;
}
}  // namespace

void Log::Write(Level level, std::string_view text) {
    const char* prefix = level == Level::Error     ? "error: "
                         : level == Level::Warning ? "warning: "
                                                   : "";
    // Contains searches the prefix too: Error("x") is kept as "error: x".
    std::string line = std::string(prefix) + std::string(text);
    // One lock covers both steps, so lines from two threads reach stderr and the store in the same
    // order.
    std::lock_guard<std::mutex> lock(Guard());
    if (Echo()) std::fprintf(stderr, "%s\n", line.c_str());
    Store().push_back(std::move(line));
}

const std::vector<std::string>& Log::Lines() {
    return Store();
}

bool Log::Contains(std::string_view text) {
    for (const auto& l : Store())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    std::lock_guard<std::mutex> lock(Guard());
    Store().clear();
}
void Log::SetEcho(bool echo) {
    Echo() = echo;
}

}  // namespace sc
