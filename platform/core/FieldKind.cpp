/*
 * Translates field kinds to their message names and back through one table indexed by the enum
 * value, so both directions agree.
 */
#include "platform/core/FieldKind.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace sc {

namespace {
// In the enumeration's order.
constexpr const char* kNames[] = {
    "bool",
    "int",
    "enum",
    "float",
    "text",
    "asset",
    "colour",
    "vector2",
    "vector3",
    "vector4",
    "object reference",
    "component reference",
    "list",
    "event bindings",
    "shape",
};
// Shape must stay the last enumerator: its value 14 gives 15 names.
constexpr int kCount = static_cast<int>(FieldKind::Shape) + 1;
static_assert(std::size(kNames) == kCount, "a name for every field kind");
}  // namespace

const char* FieldKindName(FieldKind k) {
    int i = static_cast<int>(k);
    // A value outside the enumeration gives "?", which ToFieldKind rejects by throwing.
    return i >= 0 && i < kCount ? kNames[i] : "?";
}

FieldKind ToFieldKind(std::string_view name) {
    for (int i = 0; i < kCount; ++i)
        if (name == kNames[i]) return static_cast<FieldKind>(i);
    throw std::invalid_argument("unknown field kind \"" + std::string(name) + "\"");
}

}  // namespace sc
