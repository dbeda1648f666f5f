/*
 * Fires an event's stored calls and converts its scene bindings to and from JSON. Read checks each
 * binding against the registry and stops at the first wrong type, operation or argument. Invoke
 * keeps no component pointers: on each firing it finds the component by type name and calls the
 * operation by name.
 */
#include "platform/core/Event.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace sc {

void Event::Invoke() const {
    // Copies, so a call that changes this event does not pull the list from under the loop.
    auto bindings = bindings_;
    for (auto& b : bindings) {
        GameObject* o = b.target.get();
        // A target that is gone or was never set is skipped without a message, and the remaining
        // bindings still run.
        if (!o) continue;
        Component* c = o->GetComponentByType(b.component);
        if (!c) {
            Log::Error("event: \"" + o->Path() + "\" has no " + b.component);
            continue;
        }
        std::string err = o->engine().registry().Call(*c, b.op, b.arg);
        if (!err.empty()) Log::Error("event: " + err);
    }
    // Copied only after the bindings have run, so a listener added by a binding's operation is
    // called in this firing, while one added by a listener waits for the next.
    auto listeners = listeners_;
    for (auto& fn : listeners) fn();
}

std::string Codec<Event>::Read(const json& j, Event& v, LoadContext& ctx) {
    if (!j.is_array()) return Expected("a list of {target, component, op, arg}", j);
    v.bindings().clear();
    // Sized once up front, because the callbacks below keep pointers into this vector: it must not
    // be resized before they have run.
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
        // The converted value is dropped. This only tests the fit; the JSON itself is stored and
        // handed to the registry on firing.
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
    // A live target's current path wins over the one read, so renames and moves are written out.
    for (auto& b : v.bindings())
        a.push_back({{"target", b.target ? b.target->Path() : b.targetPath},
                     {"component", b.component},
                     {"op", b.op},
                     {"arg", b.arg}});
    return a;
}

}  // namespace sc
