// Force-included in the web build: the pieces of C++20 and of Linux that the game uses and that
// libc++ 13 and emscripten's libc (emscripten 3.1.6) lack. Each is what the standard or the
// system defines, so the game's code reads the same on both targets.
#pragma once
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

// from_chars for double (general format): an optional minus, then a decimal number or "inf",
// "infinity", "nan"; no leading space, no plus, no hexadecimal (where "0x1" reads as the 0).
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || *p == '+' ||
        (*p != '.' && *p != 'i' && *p != 'I' && *p != 'n' && *p != 'N' && (*p < '0' || *p > '9')))
        return {first, errc::invalid_argument};
    std::string text(first, last);
    // Cut a hexadecimal prefix so strtod stops where from_chars would.
    const size_t digits = static_cast<size_t>(p - first);
    if (text.size() > digits + 1 && text[digits] == '0' &&
        (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
        text.resize(digits + 1);
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = v;
    return {stop, errc{}};
}

}  // namespace std

// No Linux rename flags here: callers fall back to a plain rename, as on filesystems without them.
#include <fcntl.h>
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
inline int renameat2(int, const char*, int, const char*, unsigned) {
    errno = ENOSYS;
    return -1;
}
#endif
#endif
