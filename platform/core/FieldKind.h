#pragma once
#include <string_view>

namespace sc {

// What a registered field holds, as its codec reads and writes it.
enum class FieldKind {
    Bool,
    Int,
    Enum,
    Float,
    Text,
    Asset,
    Colour,
    Vector2,
    Vector3,
    Vector4,
    ObjectReference,
    ComponentReference,
    List,
    EventBindings,
    Shape,
};

// The kind as messages name it: "bool", "object reference", ...
const char* FieldKindName(FieldKind k);

// Codecs declared outside core may still name their kind as text; it maps onto the enumeration
// by FieldKindName, and an unknown name is a programming error (throws at registration).
FieldKind ToFieldKind(std::string_view name);
constexpr FieldKind ToFieldKind(FieldKind k) {
    return k;
}

}  // namespace sc
