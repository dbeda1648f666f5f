#include "platform/core/Registry.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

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

const TypeInfo* Registry::OfInstance(const Component& c) const {
    auto it = byType_.find(std::type_index(typeid(c)));
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> Registry::Create(std::string_view name) const {
    const TypeInfo* t = Find(name);
    if (!t) return nullptr;
    auto c = t->create();
    c->type_ = t;
    return c;
}

std::string Registry::Call(Component& c, std::string_view op, const json& arg) const {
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
    return t ? t->name : ti.name();
}

std::string ComponentTypeName(const Component& c) {
    return std::string(c.typeName());
}
GameObject* OwnerOf(const Component& c) {
    return &c.gameObject();
}

// ---- value codecs -------------------------------------------------------------------------

std::string Expected(const char* what, const json& got) {
    std::string g = got.dump();
    if (g.size() > 60) g = g.substr(0, 57) + "...";
    return std::string("expected ") + what + ", found " + g;
}

static int Hex(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

bool ParseHexColor(std::string_view s, Color& c) {
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = Hex(s[i]), lo = Hex(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        v[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    c = {v[0], v[1], v[2], v[3]};
    return true;
}

std::string Codec<Color>::Read(const json& j, Color& v, LoadContext&) {
    if (j.is_string() && ParseHexColor(j.get<std::string>(), v)) return {};
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return Expected("a colour [r, g, b, a] or \"#RRGGBB\"", j);
            c[i] = j[i].get<float>();
        }
        v = {c[0], c[1], c[2], c[3]};
        return {};
    }
    return Expected("a colour [r, g, b, a] or \"#RRGGBB\"", j);
}

std::string PathOf(const GameObject* o) {
    return o ? o->Path() : std::string();
}

std::string ReadObjectRef(const json& j, LoadContext& ctx,
                          std::function<std::string(GameObject*)> assign) {
    if (j.is_null()) return assign(nullptr);
    if (!j.is_string()) return Expected("an object path or null", j);
    std::string path = j.get<std::string>();
    if (!ctx.Deferring()) return "references cannot be resolved here";
    GameObject* from = ctx.self;
    auto resolve = ctx.resolve;
    ctx.deferred.push_back([path, from, resolve, assign]() -> std::string {
        GameObject* o = resolve(path, from);
        if (!o) return "no object at path \"" + path + "\"";
        return assign(o);
    });
    return {};
}

std::string Codec<Ref<GameObject>>::Read(const json& j, Ref<GameObject>& v, LoadContext& ctx) {
    return ReadObjectRef(j, ctx, [&v](GameObject* o) {
        v.Reset(o);
        return std::string();
    });
}

json Codec<Ref<GameObject>>::Write(const Ref<GameObject>& v) {
    return v.get() ? json(PathOf(v.get())) : json();
}

// ---- events -------------------------------------------------------------------------------

void Event::Invoke() const {
    // Copies, so a call that changes this event does not pull the list from under the loop.
    auto bindings = bindings_;
    for (auto& b : bindings) {
        GameObject* o = b.target.get();
        if (!o) continue;
        Component* c = o->GetComponentByType(b.component);
        if (!c) {
            Log::Error("event: \"" + o->Path() + "\" has no " + b.component);
            continue;
        }
        std::string err = o->engine().registry().Call(*c, b.op, b.arg);
        if (!err.empty()) Log::Error("event: " + err);
    }
    auto listeners = listeners_;
    for (auto& fn : listeners) fn();
}

std::string Codec<Event>::Read(const json& j, Event& v, LoadContext& ctx) {
    if (!j.is_array()) return Expected("a list of {target, component, op, arg}", j);
    v.bindings().clear();
    v.bindings().resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const json& b = j[i];
        std::string at = "[" + std::to_string(i) + "]: ";
        if (!b.is_object()) return at + Expected("{target, component, op, arg}", b);
        for (auto& [k, _] : b.items())
            if (k != "target" && k != "component" && k != "op" && k != "arg")
                return at + "unknown key \"" + k + "\"";
        if (!b.contains("target") || !b["target"].is_string())
            return at + "expected \"target\": an object path";
        if (!b.contains("component") || !b["component"].is_string())
            return at + "expected \"component\": a type name";
        if (!b.contains("op") || !b["op"].is_string())
            return at + "expected \"op\": an operation name";
        Event::Binding& out = v.bindings()[i];
        out.component = b["component"].get<std::string>();
        out.op = b["op"].get<std::string>();
        out.arg = b.value("arg", json());
        out.targetPath = b["target"].get<std::string>();
        const TypeInfo* t = ctx.registry ? ctx.registry->Find(out.component) : nullptr;
        if (!t) return at + "unknown component type \"" + out.component + "\"";
        const OpInfo* op = t->FindOp(out.op);
        if (!op) return at + out.component + " has no operation \"" + out.op + "\"";
        OpArg a;
        if (!ConvertArg(out.arg, op->arg, a))
            return at + out.component + "." + out.op + " takes " + ArgKindName(op->arg) +
                   ", found " + out.arg.dump();
        std::string comp = out.component;
        Event::Binding* slot = &out;
        std::string e = ReadObjectRef(b["target"], ctx, [slot, comp](GameObject* o) -> std::string {
            if (o && !o->GetComponentByType(comp))
                return "object \"" + o->Path() + "\" has no " + comp + " component";
            slot->target.Reset(o);
            return {};
        });
        if (!e.empty()) return at + e;
    }
    return {};
}

json Codec<Event>::Write(const Event& v) {
    json a = json::array();
    for (auto& b : v.bindings())
        a.push_back({{"target", b.target ? b.target->Path() : b.targetPath},
                     {"component", b.component},
                     {"op", b.op},
                     {"arg", b.arg}});
    return a;
}

}  // namespace sc
