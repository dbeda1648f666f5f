#include "platform/core/FieldKind.h"

#include <stdexcept>
#include <string>

namespace sc {

const char* FieldKindName(FieldKind k) {
    switch (k) {
        case FieldKind::Bool:
            return "bool";
        case FieldKind::Int:
            return "int";
        case FieldKind::Enum:
            return "enum";
        case FieldKind::Float:
            return "float";
        case FieldKind::Text:
            return "text";
        case FieldKind::Asset:
            return "asset";
        case FieldKind::Colour:
            return "colour";
        case FieldKind::Vector2:
            return "vector2";
        case FieldKind::Vector3:
            return "vector3";
        case FieldKind::Vector4:
            return "vector4";
        case FieldKind::ObjectReference:
            return "object reference";
        case FieldKind::ComponentReference:
            return "component reference";
        case FieldKind::List:
            return "list";
        case FieldKind::EventBindings:
            return "event bindings";
        case FieldKind::Shape:
            return "shape";
    }
    return "?";
}

FieldKind ToFieldKind(std::string_view name) {
    for (int i = 0; i <= static_cast<int>(FieldKind::Shape); ++i) {
        auto k = static_cast<FieldKind>(i);
        if (name == FieldKindName(k)) return k;
    }
    throw std::invalid_argument("unknown field kind \"" + std::string(name) + "\"");
}

}  // namespace sc
