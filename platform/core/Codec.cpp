/*
 * Implements the colour and object reference codecs and the helpers that need the full GameObject
 * and Component types. Readers return an empty text on success and a complaint otherwise. A
 * reference is not looked up while it is read: a function that finds and assigns the object is
 * queued in the load context.
 */
#include "platform/core/Codec.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sc {

using json = nlohmann::json;

std::string Expected(const char* what, const json& got) {
    std::string g = got.dump();
    // Keeps messages short: a dump of 200 characters becomes its first 57 and three dots.
    if (g.size() > 60) g = g.substr(0, 57) + "...";
    return std::string("expected ") + what + ", found " + g;
}

std::string Codec<Color>::Read(const json& j, Color& v, LoadContext&) {
    if (j.is_string() && ParseHexColor(j.get<std::string>(), v)) return {};
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so [0.2, 0.4, 0.6] reads as opaque.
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
    // Null needs no lookup, so it is assigned at once even where references cannot be deferred.
    if (j.is_null()) return assign(nullptr);
    if (!j.is_string()) return Expected("an object path or null", j);
    std::string path = j.get<std::string>();
    if (!ctx.Deferring()) return "references cannot be resolved here";
    GameObject* from = ctx.self;
    auto resolve = ctx.resolve;
    // The path, the starting object and the resolver are copied in, so the function does not
    // depend on the context's later state. Whatever `assign` refers to, such as the field itself,
    // must still be in place when it runs.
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

std::string ComponentTypeName(const Component& c) {
    return std::string(c.typeName());
}
GameObject* OwnerOf(const Component& c) {
    return &c.gameObject();
}

}  // namespace sc
