/*
 * Finds component types by name or C++ class, creates components from them and calls their
 * operations by name. A failed lookup gives nullptr, and a call that cannot be made gives an error
 * text.
 */
#include "platform/core/Registry.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace sc {

const char* ArgKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Bool:
            return "a bool";
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::Text:
            return "a text";
    }
    return "?";
}

// Checks the JSON type before reading, so nothing is coerced except that a Float takes an integer:
// 3 becomes 3.0f, while 3.0 is refused for an Int. On success `out` holds the alternative that the
// operation's std::get expects.
bool ConvertArg(const json& v, ArgKind kind, OpArg& out) {
    switch (kind) {
        case ArgKind::None:
            out = std::monostate{};
            return v.is_null();
        case ArgKind::Bool:
            if (!v.is_boolean()) return false;
            out = v.get<bool>();
            return true;
        case ArgKind::Int:
            if (!v.is_number_integer()) return false;
            out = v.get<int>();
            return true;
        case ArgKind::Float:
            if (!v.is_number()) return false;
            out = v.get<float>();
            return true;
        case ArgKind::Text:
            if (!v.is_string()) return false;
            out = v.get<std::string>();
            return true;
    }
    return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const OpInfo* TypeInfo::FindOp(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

// Matches the object's exact class; a class derived from a registered one needs its own Add.
const TypeInfo* Registry::OfInstance(const Component& c) const {
    auto it = byType_.find(std::type_index(typeid(c)));
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> Registry::Create(std::string_view name) const {
    const TypeInfo* t = Find(name);
    if (!t) return nullptr;
    auto c = t->create();
    // The scene loader looks up fields through type() without a null check, so this must be set
    // before the component is handed out.
    c->type_ = t;
    return c;
}

std::string Registry::Call(Component& c, std::string_view op, const json& arg) const {
    // A component not made by Create may carry no type, so its class is looked up instead.
    const TypeInfo* t = c.type() ? c.type() : OfInstance(c);
    if (!t) return "component has no registered type";
    const OpInfo* o = t->FindOp(op);
    if (!o) return t->name + " has no operation \"" + std::string(op) + "\"";
    OpArg a;
    if (!ConvertArg(arg, o->arg, a))
        return t->name + "." + o->name + " takes " + ArgKindName(o->arg) + ", not " + arg.dump();
    o->call(c, a);
    return {};
}

std::string RegisteredName(const Engine& engine, const std::type_info& ti) {
    const TypeInfo* t = engine.registry().OfTypeId(ti);
    // name() is implementation-defined and may be mangled.
    return t ? t->name : ti.name();
}

}  // namespace sc
