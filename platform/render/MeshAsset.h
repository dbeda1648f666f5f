#pragma once
#include <string>

#include "platform/core/AssetRef.h"
#include "platform/core/Codec.h"

namespace sc {

// A model's mesh by reference, "models/Car.glb#Car/Body" (see ModelLibrary). Scene data is checked
// on load: the file must read and the node must draw a mesh.
struct Mesh : AssetRef {};

template <>
struct Codec<Mesh, void> {
    static FieldKind Kind() { return FieldKind::Asset; }
    static std::string Read(const nlohmann::json& j, Mesh& v, LoadContext& ctx);
    static nlohmann::json Write(const Mesh& v) {
        return v.path.empty() ? nlohmann::json() : nlohmann::json(v.path);
    }
};

}  // namespace sc
