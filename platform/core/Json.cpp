/*
 * Parses JSON text, first scanning its brackets so that text nested too deeply is refused before
 * the parser builds a value from it.
 */
#include "platform/core/Json.h"

#include <string>

namespace sc {

namespace {

// The offset of the first '[' or '{' past the depth limit (outside strings), or npos.
size_t TooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped byte, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

nlohmann::json ParseJson(std::string_view text) {
    // parse_error positions count from 1, so an offending bracket at offset 512 is reported as
    // byte 513.
    if (const size_t at = TooDeepAt(text); at != std::string_view::npos)
        throw nlohmann::json::parse_error::create(
            101, at + 1,
            "syntax error: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels",
            nullptr);
    return nlohmann::json::parse(text);
}

}  // namespace sc
