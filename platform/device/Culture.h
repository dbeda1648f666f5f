#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace sc {

// The user's culture for numbers shown to the player. The locale comes from LC_ALL, LC_NUMERIC or
// LANG (the first one set), as the desktop exports it; "C", "POSIX" and unknown names mean en_US.
class Culture {
  public:
    // A whole number with the culture's thousands separators and no decimals ("N0"):
    // 12345 is "12,345" in en_US, "12.345" in de_DE.
    static std::string FormatN0(int64_t value);

    // A local date and time to the second in the culture's general form: its short date, then
    // the time of day with seconds ("12/23/26, 10:00:00 AM" in en_US, "23.12.26, 10:00:00" in
    // de_DE). The time zone is the machine's.
    static std::string FormatDateTime(int64_t unixSeconds);
    // The inverse, strict: nothing when the text is not this culture's form.
    static std::optional<int64_t> ParseDateTime(const std::string& text);

    // Overrides the environment ("de_DE", "fr_FR.UTF-8"); an empty name goes back to it.
    static void SetLocale(const std::string& name);
    // The ICU locale in use, e.g. "de_DE".
    static std::string LocaleName();
    // What the environment asks for, normalised for ICU ("de_DE.UTF-8@euro" gives "de_DE").
    static std::string LocaleFromEnvironment();
};

}  // namespace sc
