// Culture formatting in the browser: its Intl, in the browser's language, with the forms the
// desktop's ICU gives (grouped whole numbers, short date and medium time). Intl formats but does
// not parse, so the parser is built from the same formatter's parts and takes only what the
// formatter itself writes.
#include <emscripten.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/device/Culture.h"

namespace sc {

namespace {

std::string& Requested() {
    static std::string name;  // empty: the browser's language
    return name;
}

// Text the JS side put in the heap.
std::string Take(char* text) {
    std::unique_ptr<char, void (*)(void*)> owned(text, std::free);
    return text ? std::string(text) : std::string();
}

// A BCP 47 tag for Intl from "de_DE", "de-DE" or "fr_FR.UTF-8"; en-US when the browser does not
// know it.
// clang-format off
EM_JS(char*, JsResolveLocale, (const char* requested), {
    var name = UTF8ToString(requested).split(".")[0].split("@")[0].split("_").join("-");
    if (!name) name = (navigator.languages && navigator.languages[0]) || navigator.language || "en-US";
    var tag = "en-US";
    try {
        var supported = Intl.DateTimeFormat.supportedLocalesOf([name]);
        if (supported.length) tag = new Intl.DateTimeFormat(supported[0]).resolvedOptions().locale;
    } catch (e) {
    }
    function out(s) { var n = lengthBytesUTF8(s) + 1, p = _malloc(n); stringToUTF8(s, p, n); return p; }
    return out(tag);
});
// clang-format on

// clang-format off
EM_JS(char*, JsFormatN0, (const char* locale, double value), {
    var tag = UTF8ToString(locale);
    var f;
    // Grouping from 1,000 up in every language, as the desktop's "#,##0" pattern does (some
    // languages' defaults leave four digits ungrouped).
    try { f = new Intl.NumberFormat(tag, {maximumFractionDigits: 0, useGrouping: "always"}); }
    catch (e) { f = new Intl.NumberFormat(tag, {maximumFractionDigits: 0}); }
    function out(s) { var n = lengthBytesUTF8(s) + 1, p = _malloc(n); stringToUTF8(s, p, n); return p; }
    return out(f.format(value));
});
// clang-format on

// clang-format off
EM_JS(char*, JsFormatDateTime, (const char* locale, double unixSeconds), {
    var f = new Intl.DateTimeFormat(UTF8ToString(locale), {dateStyle: "short", timeStyle: "medium"});
    function out(s) { var n = lengthBytesUTF8(s) + 1, p = _malloc(n); stringToUTF8(s, p, n); return p; }
    return out(f.format(new Date(unixSeconds * 1000)));
});
// clang-format on

// NaN unless `text` is exactly what the formatter writes for some second: it is read part by
// part in the order formatToParts gives (literals as they stand, numbers in the language's own
// digits, the day period by its name), and the time found is formatted again and compared.
// clang-format off
EM_JS(double, JsParseDateTime, (const char* locale, const char* textPtr), {
    var tag = UTF8ToString(locale), text = UTF8ToString(textPtr);
    var f = new Intl.DateTimeFormat(tag, {dateStyle: "short", timeStyle: "medium"});
    var digits = [];
    var df = new Intl.NumberFormat(tag, {useGrouping: false});
    for (var d = 0; d < 10; ++d) digits.push(df.format(d));
    var periods = {};
    [new Date(2000, 0, 1, 9, 0, 0), new Date(2000, 0, 1, 21, 0, 0)].forEach(function(when, i) {
        f.formatToParts(when).forEach(function(part) {
            if (part.type === "dayPeriod") periods[part.value] = i;
        });
    });
    var parts = f.formatToParts(new Date(2000, 10, 22, 13, 44, 55));
    var at = 0, got = {};
    for (var i = 0; i < parts.length; ++i) {
        var part = parts[i];
        if (part.type === "literal") {
            if (text.substr(at, part.value.length) !== part.value) return NaN;
            at += part.value.length;
        } else if (part.type === "dayPeriod") {
            var found = false;
            for (var name in periods) {
                if (text.substr(at, name.length) === name) {
                    got.pm = periods[name];
                    at += name.length;
                    found = true;
                    break;
                }
            }
            if (!found) return NaN;
        } else {
            var n = 0, count = 0;
            for (;;) {
                var digit = digits.indexOf(text.charAt(at));
                if (digit < 0 || count === 4) break;
                n = n * 10 + digit;
                ++at;
                ++count;
            }
            if (count === 0) return NaN;
            got[part.type] = {value: n, width: count};
        }
    }
    if (at !== text.length || !got.year || !got.month || !got.day || !got.hour || !got.minute ||
        !got.second)
        return NaN;
    var year = got.year.value;
    if (got.year.width <= 2) {
        // A two-digit year is the one within 80 years before and 20 after now.
        var now = new Date().getFullYear();
        year += Math.floor((now - 80) / 100) * 100;
        if (year < now - 80) year += 100;
    }
    var hour = got.hour.value;
    if (got.pm !== undefined) hour = (hour % 12) + (got.pm ? 12 : 0);
    var when = new Date(year, got.month.value - 1, got.day.value, hour, got.minute.value, got.second.value);
    if (isNaN(when.getTime()) || f.format(when) !== text) return NaN;
    return Math.floor(when.getTime() / 1000);
});
// clang-format on

}  // namespace

std::string Culture::LocaleFromEnvironment() {
    return Take(JsResolveLocale(""));
}

void Culture::SetLocale(const std::string& name) {
    Requested() = name;
}

std::string Culture::LocaleName() {
    return Take(JsResolveLocale(Requested().c_str()));
}

std::string Culture::FormatN0(int64_t value) {
    return Take(JsFormatN0(LocaleName().c_str(), static_cast<double>(value)));
}

std::string Culture::FormatDateTime(int64_t unixSeconds) {
    return Take(JsFormatDateTime(LocaleName().c_str(), static_cast<double>(unixSeconds)));
}

std::optional<int64_t> Culture::ParseDateTime(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const double when = JsParseDateTime(LocaleName().c_str(), text.c_str());
    if (std::isnan(when)) return std::nullopt;
    return static_cast<int64_t>(when);
}

}  // namespace sc
