#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace sc {

class GameObject;

// Reads the "model" key of a scene-data object: the model file's node tree becomes child objects
// (node names, local poses), and every drawn node a MeshRenderer with the node's mesh and its
// material. A mesh of several primitives gets one child object per primitive.
std::string ExpandModel(GameObject& object, const nlohmann::json& value);

}  // namespace sc
