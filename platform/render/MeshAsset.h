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

class GameObject;

// Reads the "model" key of a scene-data object: the model file's node tree becomes child objects
// (node names, local poses), and every drawn node a MeshRenderer with the node's mesh and its
// material. A mesh of several primitives gets one child object per primitive.
std::string ExpandModel(GameObject& object, const nlohmann::json& value);

}  // namespace sc
