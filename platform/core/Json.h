#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace sc {

// How deep the game's data files may nest. Copying and printing a JSON value recurse once per
// level, so a file nested far deeper (a few hundred kilobytes of '[') would overflow the stack;
// the real files stay under 20.
constexpr int kMaxJsonDepth = 512;

// nlohmann::json::parse that also refuses input nested deeper than kMaxJsonDepth, with a
// parse_error at the byte where the limit was passed, so callers report it like any syntax error.
nlohmann::json ParseJson(std::string_view text);

}  // namespace sc
