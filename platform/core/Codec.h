#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Ref.h"

namespace sc {

class GameObject;
class Component;
class Registry;

// What a field reader needs while a scene or prefab is being read: where references point from,
// and a place to leave work that must wait until every object exists.
struct LoadContext {
    const Registry* registry = nullptr;  // for the type names that event bindings give
    GameObject* self = nullptr;          // the object whose component is being read
    // Finds the object a reference path names; nullptr when it names nothing.
    std::function<GameObject*(const std::string& path, GameObject* from)> resolve;
    // Deferred reference work; each returns "" or an error text.
    std::vector<std::function<std::string()>> deferred;
    bool Deferring() const { return static_cast<bool>(resolve); }
};

// A picture or sound by its asset path (under assets/).
struct AssetRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const AssetRef&) const = default;
};
struct Sprite : AssetRef {};
struct Texture : AssetRef {};
struct AudioClip : AssetRef {};

// An RGBA colour on the 0-to-1 scale; scene data may give [r,g,b,a], [r,g,b] or "#RRGGBB(AA)".
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    glm::vec4 vec() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};

template <class T, class = void>
struct Codec;

std::string Expected(const char* what, const nlohmann::json& got);

template <>
struct Codec<bool> {
    static const char* Kind() { return "bool"; }
    static std::string Read(const nlohmann::json& j, bool& v, LoadContext&) {
        if (!j.is_boolean()) return Expected("a bool", j);
        v = j.get<bool>();
        return {};
    }
    static nlohmann::json Write(bool v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static const char* Kind() { return "int"; }
    static std::string Read(const nlohmann::json& j, T& v, LoadContext&) {
        if (!j.is_number_integer()) return Expected("an integer", j);
        v = j.get<T>();
        return {};
    }
    static nlohmann::json Write(T v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static const char* Kind() { return "enum"; }
    static std::string Read(const nlohmann::json& j, T& v, LoadContext&) {
        if (!j.is_number_integer()) return Expected("an integer (enumeration value)", j);
        v = static_cast<T>(j.get<int>());
        return {};
    }
    static nlohmann::json Write(T v) { return static_cast<int>(v); }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static const char* Kind() { return "float"; }
    static std::string Read(const nlohmann::json& j, T& v, LoadContext&) {
        if (!j.is_number()) return Expected("a number", j);
        v = j.get<T>();
        return {};
    }
    static nlohmann::json Write(T v) { return v; }
};

template <>
struct Codec<std::string> {
    static const char* Kind() { return "text"; }
    static std::string Read(const nlohmann::json& j, std::string& v, LoadContext&) {
        if (!j.is_string()) return Expected("a text", j);
        v = j.get<std::string>();
        return {};
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_base_of_v<AssetRef, T>>> {
    static const char* Kind() { return "asset"; }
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
    static const char* Kind() { return "colour"; }
    static std::string Read(const nlohmann::json& j, Color& v, LoadContext&);
    static nlohmann::json Write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};

template <int N>
struct VecCodec {
    template <class V>
    static std::string Read(const nlohmann::json& j, V& v) {
        if (!j.is_array() || j.size() != N)
            return Expected(N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[x, y, z, w]", j);
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number()) return Expected("numbers", j);
            v[i] = j[i].template get<float>();
        }
        return {};
    }
    template <class V>
    static nlohmann::json Write(const V& v) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};
template <>
struct Codec<glm::vec2> {
    static const char* Kind() { return "vector2"; }
    static std::string Read(const nlohmann::json& j, glm::vec2& v, LoadContext&) {
        return VecCodec<2>::Read(j, v);
    }
    static nlohmann::json Write(const glm::vec2& v) { return VecCodec<2>::Write(v); }
};
template <>
struct Codec<glm::vec3> {
    static const char* Kind() { return "vector3"; }
    static std::string Read(const nlohmann::json& j, glm::vec3& v, LoadContext&) {
        return VecCodec<3>::Read(j, v);
    }
    static nlohmann::json Write(const glm::vec3& v) { return VecCodec<3>::Write(v); }
};
template <>
struct Codec<glm::vec4> {
    static const char* Kind() { return "vector4"; }
    static std::string Read(const nlohmann::json& j, glm::vec4& v, LoadContext&) {
        return VecCodec<4>::Read(j, v);
    }
    static nlohmann::json Write(const glm::vec4& v) { return VecCodec<4>::Write(v); }
};

// Object and component references: a path from a scene root ("Canvas/Menu/CashText"), "./Child"
// from the object itself, or "^/Child" from the root of the prefab or scene object it sits under.
std::string PathOf(const GameObject* o);
std::string ReadObjectRef(const nlohmann::json& j, LoadContext& ctx,
                          std::function<std::string(GameObject*)> assign);

template <>
struct Codec<Ref<GameObject>> {
    static const char* Kind() { return "object reference"; }
    static std::string Read(const nlohmann::json& j, Ref<GameObject>& v, LoadContext& ctx);
    static nlohmann::json Write(const Ref<GameObject>& v);
};

std::string ComponentTypeName(const Component& c);
GameObject* OwnerOf(const Component& c);

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const char* Kind() { return "component reference"; }
    static std::string Read(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx);
    static nlohmann::json Write(const Ref<T>& v) {
        return v.get() ? nlohmann::json(PathOf(OwnerOf(*v.get()))) : nlohmann::json();
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static const char* Kind() { return "list"; }
    static std::string Read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) return Expected("a list", j);
        v.clear();
        v.resize(j.size());  // sized once, so deferred references keep their slots
        for (size_t i = 0; i < j.size(); ++i) {
            std::string e = Codec<T>::Read(j[i], v[i], ctx);
            if (!e.empty()) return "[" + std::to_string(i) + "]: " + e;
        }
        return {};
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(Codec<T>::Write(e));
        return a;
    }
};

}  // namespace sc
