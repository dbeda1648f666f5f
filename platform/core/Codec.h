/*
 * Translates values to and from JSON by their C++ type. The compiler picks a specialisation of
 * Codec, whose Kind names the sort of field, whose Read checks a JSON value and stores it, and
 * whose Write turns it back. Read returns an empty text on success and otherwise says what was
 * expected and found. Lists build on the codec of their element, and object references pass
 * through the LoadContext, which keeps them until they can be looked up.
 */
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/AssetRef.h"
#include "platform/core/Color.h"
#include "platform/core/FieldKind.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Ref.h"

namespace sc {

// Declared only, so that this header does not pull in the full types; PathOf, OwnerOf and
// ComponentTypeName do the work that needs them in Codec.cpp.
class GameObject;
class Component;

// Has no general body, so a type without a codec fails to compile. The second parameter is where
// enable_if switches a specialisation on for a whole family of types.
template <class T, class = void>
struct Codec;

// The complaint about a refused value: "a bool" and the number 3 give "expected a bool, found 3".
std::string Expected(const char* what, const nlohmann::json& got);

template <>
struct Codec<bool> {
    static FieldKind Kind() { return FieldKind::Bool; }
    static std::string Read(const nlohmann::json& j, bool& v, LoadContext&) {
        // Nothing is converted: 0, 1 and "true" are all refused.
        if (!j.is_boolean()) return Expected("a bool", j);
        v = j.get<bool>();
        return {};
    }
    static nlohmann::json Write(bool v) { return v; }
};

// C++ counts bool among the integral types, so it is excluded here and left to its own codec.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static FieldKind Kind() { return FieldKind::Int; }
    static std::string Read(const nlohmann::json& j, T& v, LoadContext&) {
        // 2.0 is refused, because the parser holds it as a floating number.
        if (!j.is_number_integer()) return Expected("an integer", j);
        v = j.get<T>();
        return {};
    }
    static nlohmann::json Write(T v) { return v; }
};

// Enumerations are stored as numbers, not names, so renumbering the enumerators changes the
// meaning of data already written. Values pass through int both ways and must fit in one.
template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static FieldKind Kind() { return FieldKind::Enum; }
    static std::string Read(const nlohmann::json& j, T& v, LoadContext&) {
        if (!j.is_number_integer()) return Expected("an integer (enumeration value)", j);
        v = static_cast<T>(j.get<int>());
        return {};
    }
    static nlohmann::json Write(T v) { return static_cast<int>(v); }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static FieldKind Kind() { return FieldKind::Float; }
    static std::string Read(const nlohmann::json& j, T& v, LoadContext&) {
        // Whole numbers are accepted as well: 3 reads as 3.0.
        if (!j.is_number()) return Expected("a number", j);
        v = j.get<T>();
        return {};
    }
    static nlohmann::json Write(T v) { return v; }
};

template <>
struct Codec<std::string> {
    static FieldKind Kind() { return FieldKind::Text; }
    static std::string Read(const nlohmann::json& j, std::string& v, LoadContext&) {
        if (!j.is_string()) return Expected("a text", j);
        v = j.get<std::string>();
        return {};
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};

// Covers AssetRef and the types derived from it. Null and the empty path stand for each other:
// reading null clears the path, and an empty path is written as null.
template <class T>
struct Codec<T, std::enable_if_t<std::is_base_of_v<AssetRef, T>>> {
    static FieldKind Kind() { return FieldKind::Asset; }
    static std::string Read(const nlohmann::json& j, T& v, LoadContext&) {
        if (j.is_null()) {
            v.path.clear();
            return {};
        }
        if (!j.is_string()) return Expected("an asset path", j);
        v.path = j.get<std::string>();
        return {};
    }
    static nlohmann::json Write(const T& v) {
        return v.path.empty() ? nlohmann::json() : nlohmann::json(v.path);
    }
};

template <>
struct Codec<Color> {
    static FieldKind Kind() { return FieldKind::Colour; }
    static std::string Read(const nlohmann::json& j, Color& v, LoadContext&);
    // Four numbers come out whichever form was read, so a colour given as "#RRGGBB" is written
    // back as an array.
    static nlohmann::json Write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};

// glm::vec2, vec3 and vec4 as [x, y(, z(, w))].
template <glm::length_t N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static FieldKind Kind() {
        return N == 2 ? FieldKind::Vector2 : N == 3 ? FieldKind::Vector3 : FieldKind::Vector4;
    }
    static std::string Read(const nlohmann::json& j, V& v, LoadContext&) {
        // The length must match exactly; a vec2 refuses [1, 2, 3] instead of dropping the last
        // number.
        if (!j.is_array() || j.size() != N)
            return Expected(N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[x, y, z, w]", j);
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number()) return Expected("numbers", j);
            // Stored one by one, so after an error the vector may be partly changed: [1, "a"] sets
            // x to 1 and then fails.
            v[i] = j[i].template get<float>();
        }
        return {};
    }
    static nlohmann::json Write(const V& v) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

// Object and component references: a path from a scene root ("Canvas/Menu/CashText"), "./Child"
// from the object itself, or "^/Child" from the root of the prefab or scene object it sits under.
std::string PathOf(const GameObject* o);
// `assign` receives the object, or null for a JSON null, and returns its own complaint or an empty
// text. An empty result from this function does not yet mean that the object exists, since an
// unknown path is reported only by the deferred step.
std::string ReadObjectRef(const nlohmann::json& j, LoadContext& ctx,
                          std::function<std::string(GameObject*)> assign);

template <>
struct Codec<Ref<GameObject>> {
    static FieldKind Kind() { return FieldKind::ObjectReference; }
    static std::string Read(const nlohmann::json& j, Ref<GameObject>& v, LoadContext& ctx);
    static nlohmann::json Write(const Ref<GameObject>& v);
};

std::string ComponentTypeName(const Component& c);
GameObject* OwnerOf(const Component& c);

// T must be a complete type wherever this is used, because is_base_of has to see its bases.
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static FieldKind Kind() { return FieldKind::ComponentReference; }
    static std::string Read(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx);
    static nlohmann::json Write(const Ref<T>& v) {
        // Only the path of the owning object is written, with nothing about which of its
        // components is meant.
        return v.get() ? nlohmann::json(PathOf(OwnerOf(*v.get()))) : nlohmann::json();
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static FieldKind Kind() { return FieldKind::List; }
    static std::string Read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) return Expected("a list", j);
        // Cleared first so that each element starts afresh instead of keeping an old value. The
        // list must not be resized again before the deferred references have run, since they point
        // into its elements.
        v.clear();
        v.resize(j.size());  // sized once, so deferred references keep their slots
        for (size_t i = 0; i < j.size(); ++i) {
            std::string e = Codec<T>::Read(j[i], v[i], ctx);
            // Each level puts its index in front, so a null at place 2 of the inner list at place
            // 1 reads "[1]: [2]: expected a number, found null".
            if (!e.empty()) return "[" + std::to_string(i) + "]: " + e;
        }
        return {};
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        // Made an array from the start, so that an empty list is written as [] and not as null.
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(Codec<T>::Write(e));
        return a;
    }
};

}  // namespace sc
