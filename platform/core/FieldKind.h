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

// The kind a message names (the inverse of FieldKindName); an unknown name throws.
FieldKind ToFieldKind(std::string_view name);

}  // namespace sc
