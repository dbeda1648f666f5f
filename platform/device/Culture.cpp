/*
 * Formats numbers and dates, and parses dates, with ICU objects held in one shared Formatter.
 * Ready builds them on first use and later calls reuse them; SetLocale only drops them, so the
 * next call that needs them builds them for the new locale. Where ICU yields no formatter, numbers
 * are grouped by hand, dates become bare seconds and parsing returns nothing.
 */
#include "platform/device/Culture.h"

#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>

namespace sc {

namespace {

constexpr const char* kFallback = "en_US";

std::string Normalise(std::string name) {
    // Codeset and modifier mean nothing to ICU's number data.
    if (auto at = name.find('@'); at != std::string::npos) name.erase(at);
    if (auto dot = name.find('.'); dot != std::string::npos) name.erase(dot);
    // Tested after the cuts, so "C.UTF-8" has become "C" by now and gives en_US as well.
    if (name.empty() || name == "C" || name == "POSIX") return kFallback;
    return name;
}

struct Formatter {
    std::string requested;  // empty: follow the environment
    std::string locale;
    std::unique_ptr<icu::DecimalFormat> format;
    std::unique_ptr<icu::DateFormat> dateTime;
    bool ready = false;
};

Formatter& State() {
    static Formatter f;
    return f;
}

// Returns null on an ICU error so that Ready can try the fallback locale. The DecimalFormat takes
// ownership of the symbols, hence the release().
std::unique_ptr<icu::DecimalFormat> Make(const icu::Locale& loc) {
    UErrorCode status = U_ZERO_ERROR;
    auto symbols = std::make_unique<icu::DecimalFormatSymbols>(loc, status);
    if (U_FAILURE(status)) return nullptr;
    // A fixed pattern rather than the locale's own: N0 groups from 1,000 up everywhere, where some
    // locales' defaults would leave four-digit numbers ungrouped.
    auto f = std::make_unique<icu::DecimalFormat>(icu::UnicodeString(u"#,##0"), symbols.release(),
                                                  status);
    if (U_FAILURE(status)) return nullptr;
    return f;
}

Formatter& Ready() {
    Formatter& f = State();
    if (f.ready) return f;
    // Set before the work, so a build that fails is not tried again on each call, only after
    // SetLocale.
    f.ready = true;
    std::string name =
        f.requested.empty() ? Culture::LocaleFromEnvironment() : Normalise(f.requested);
    icu::Locale loc = icu::Locale::createCanonical(name.c_str());
    if (loc.isBogus() || std::string(loc.getLanguage()).empty()) loc = icu::Locale(kFallback);
    f.format = Make(loc);
    if (!f.format) {
        loc = icu::Locale(kFallback);
        f.format = Make(loc);
    }
    // Read after the fallback, so LocaleName reports the locale the numbers really use.
    f.locale = loc.getName();
    f.dateTime.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort,
                                                             icu::DateFormat::kMedium, loc));
    // A strict parser refuses a day such as 32 instead of rolling it into the next month.
    if (f.dateTime) f.dateTime->setLenient(false);
    return f;
}

// Adding 1 before negating keeps the lowest int64_t from overflowing. For -1234567 commas go in
// where 6 and 3 digits remain, giving "-1,234,567".
std::string Plain(int64_t value) {
    // Only if ICU's data is missing altogether: en_US grouping by hand.
    std::string digits =
        std::to_string(value < 0 ? -(value + 1) + 1ULL : static_cast<uint64_t>(value));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

}  // namespace

std::string Culture::LocaleFromEnvironment() {
    // A variable that is set but empty is passed over. "C" in LC_ALL still ends the search, with
    // en_US, whatever LANG says.
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return Normalise(v);
    return kFallback;
}

void Culture::SetLocale(const std::string& name) {
    Formatter& f = State();
    f.requested = name;
    f.ready = false;
    f.format.reset();
    f.dateTime.reset();
}

std::string Culture::LocaleName() {
    return Ready().locale;
}

std::string Culture::FormatN0(int64_t value) {
    Formatter& f = Ready();
    if (!f.format) return Plain(value);
    icu::UnicodeString s;
    f.format->format(static_cast<int64_t>(value), s);
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::string Culture::FormatDateTime(int64_t unixSeconds) {
    Formatter& f = Ready();
    if (!f.dateTime) return std::to_string(unixSeconds);
    icu::UnicodeString s;
    // ICU counts dates in milliseconds, so seconds are multiplied by 1000 here and divided again
    // in ParseDateTime.
    f.dateTime->format(static_cast<UDate>(unixSeconds) * 1000.0, s);
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::optional<int64_t> Culture::ParseDateTime(const std::string& text) {
    Formatter& f = Ready();
    if (!f.dateTime || text.empty()) return std::nullopt;
    icu::UnicodeString in = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition pos(0);
    // The position reports the outcome: its error index stays at -1 on success, and its index is
    // where reading stopped.
    UDate when = f.dateTime->parse(in, pos);
    // The whole text must be the date: a prefix that happens to parse is not enough.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != in.length()) return std::nullopt;
    return static_cast<int64_t>(when / 1000.0);
}

}  // namespace sc
