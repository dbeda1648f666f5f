#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace sc {

// The run's log: every line goes to stderr and is kept, so scripts can check it (`expect log`).
class Log {
  public:
    enum class Level { Info, Warning, Error };

    static void Info(std::string_view text) { Write(Level::Info, text); }
    static void Warning(std::string_view text) { Write(Level::Warning, text); }
    static void Error(std::string_view text) { Write(Level::Error, text); }
    static void Write(Level level, std::string_view text);

    static const std::vector<std::string>& Lines();
    static bool Contains(std::string_view text);
    static void Clear();
    // Quiet keeps lines but stops echoing them (tests that provoke errors on purpose).
    static void SetEcho(bool echo);
};

}  // namespace sc
