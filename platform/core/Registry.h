#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sc {

class Engine;
using json = nlohmann::json;

// The argument of an operation called by name (button bindings, delayed calls, scripts).
using OpArg = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, Text };
const char* ArgKindName(ArgKind k);
// Converts a scene-data or script value to the kind an operation takes; false when it does not fit.
bool ConvertArg(const json& value, ArgKind kind, OpArg& out);

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    std::function<std::string(Component&, const json&, LoadContext&)> read;  // "" when fine
    std::function<json(const Component&)> write;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    const FieldInfo* FindField(std::string_view n) const;
    const OpInfo* FindOp(std::string_view n) const;
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& field(const char* name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = Codec<F>::Kind();
        f.read = [member](Component& c, const json& j, LoadContext& ctx) {
            return Codec<F>::Read(j, static_cast<T&>(c).*member, ctx);
        };
        f.write = [member](const Component& c) {
            return Codec<F>::Write(static_cast<const T&>(c).*member);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    TypeBuilder& op(const char* name, void (T::*fn)()) {
        info_.ops.push_back({name, ArgKind::None,
                             [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class A>
    TypeBuilder& op(const char* name, void (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        OpInfo o;
        o.name = name;
        if constexpr (std::is_same_v<Arg, bool>) {
            o.arg = ArgKind::Bool;
            o.call = [fn](Component& c, const OpArg& a) {
                (static_cast<T&>(c).*fn)(std::get<bool>(a));
            };
        } else if constexpr (std::is_enum_v<Arg>) {
            o.arg = ArgKind::Int;
            o.call = [fn](Component& c, const OpArg& a) {
                (static_cast<T&>(c).*fn)(static_cast<Arg>(std::get<int>(a)));
            };
        } else if constexpr (std::is_integral_v<Arg>) {
            o.arg = ArgKind::Int;
            o.call = [fn](Component& c, const OpArg& a) {
                (static_cast<T&>(c).*fn)(std::get<int>(a));
            };
        } else if constexpr (std::is_floating_point_v<Arg>) {
            o.arg = ArgKind::Float;
            o.call = [fn](Component& c, const OpArg& a) {
                (static_cast<T&>(c).*fn)(std::get<float>(a));
            };
        } else {
            static_assert(std::is_same_v<Arg, std::string>,
                          "operations take bool, int, float, enum or text");
            o.arg = ArgKind::Text;
            o.call = [fn](Component& c, const OpArg& a) {
                (static_cast<T&>(c).*fn)(std::get<std::string>(a));
            };
        }
        info_.ops.push_back(std::move(o));
        return *this;
    }

    // Fields and operations of a base class, declared once there.
    template <class Base>
    TypeBuilder& inherit() {
        TypeBuilder<Base> b(info_);
        Base::Reflect(b);
        return *this;
    }

  private:
    TypeInfo& info_;
};

// Declares a component type to the registry, inside its class: the name scene data uses (the class
// name) and the body of its Reflect, which lists each field and operation once:
//     SC_REFLECT(Text) { t.inherit<Graphic>().SC_FIELD(text).SC_FIELD(fontSize).SC_OP(Refresh); }
#define SC_REFLECT(T)                            \
    using Self = T;                              \
    static constexpr const char* kTypeName = #T; \
    static void Reflect([[maybe_unused]] ::sc::TypeBuilder<T>& t)
// A field or operation under the member's own name.
#define SC_FIELD(member) field(#member, &Self::member)
#define SC_OP(member) op(#member, &Self::member)

// Every component type the scene data may name, with its fields and public operations.
class Registry {
  public:
    template <class T>
    void Add() {
        auto info = std::make_unique<TypeInfo>();
        info->name = T::kTypeName;
        info->create = [] {
            auto c = std::make_unique<T>();
            c->SetMoments(Component::MomentsOf<T>());
            return c;
        };
        TypeBuilder<T> b(*info);
        T::Reflect(b);
        byType_[std::type_index(typeid(T))] = info.get();
        byName_[info->name] = info.get();
        types_.push_back(std::move(info));
    }

    const TypeInfo* Find(std::string_view name) const;
    template <class T>
    const TypeInfo* Of() const {
        auto it = byType_.find(std::type_index(typeid(T)));
        return it == byType_.end() ? nullptr : it->second;
    }
    const TypeInfo* OfInstance(const Component& c) const;
    const TypeInfo* OfTypeId(const std::type_info& t) const {
        auto it = byType_.find(std::type_index(t));
        return it == byType_.end() ? nullptr : it->second;
    }
    std::unique_ptr<Component> Create(std::string_view name) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

    // Calls `op` on `c` with `arg` converted to the operation's kind; error text when it cannot.
    std::string Call(Component& c, std::string_view op, const json& arg) const;

    // A key of scene-data objects beyond the built-in ones, read by the module that adds it (the
    // render module's "model" turns a model file into child objects). The reader runs once the
    // object's components are read, before its "children" are built and before references
    // resolve, so paths may point into what it made; it returns "" or what is wrong.
    using ObjectKeyReader = std::function<std::string(GameObject& object, const json& value)>;
    void AddObjectKey(const std::string& key, ObjectKeyReader reader) {
        objectKeys_[key] = std::move(reader);
    }
    const ObjectKeyReader* FindObjectKey(const std::string& key) const {
        auto it = objectKeys_.find(key);
        return it == objectKeys_.end() ? nullptr : &it->second;
    }

    // Something every engine made with this registry owns for its whole life, made with the engine
    // and ended after its scenes: the render module's model library, so every run, headless or
    // not, reads the "model" key.
    using EngineService = std::function<std::shared_ptr<void>(Engine& engine)>;
    void AddEngineService(EngineService make) { engineServices_.push_back(std::move(make)); }
    const std::vector<EngineService>& engineServices() const { return engineServices_; }

  private:
    std::unordered_map<std::string, ObjectKeyReader> objectKeys_;
    std::vector<EngineService> engineServices_;
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace sc
