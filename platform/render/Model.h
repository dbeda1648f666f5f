#pragma once
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace sc::render {

// A model file read into memory, already in the game's coordinates: the files follow glTF (+y up,
// front along +z, the model's left on +x, right-handed); the game's world keeps +x to the right of
// +z, so x is mirrored on the way in and triangles are rewound to stay counter-clockwise seen from
// outside, like the procedural shapes.

// One draw: triangles with one material.
struct ModelPrimitive {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    int material = -1;              // into Model::materials; -1 = the default white
    glm::vec3 boundsCenter{0};      // a sphere around every vertex, in the mesh's own space
    float boundsRadius = 0;
    bool translucent = false;  // some vertex colour is less than opaque: drawn blended
};

struct ModelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top
};

struct ModelMaterial {
    std::string name;
    glm::vec4 baseColor{1, 1, 1, 1};  // display values (the file's linear factors encoded)
    int baseColorImage = -1;          // into Model::images
    glm::vec3 emissive{0};
    bool unlit = false;
    float roughness = 1;  // 0 mirror-smooth .. 1 matte
};

struct ModelNode {
    // Unique among its siblings and fit for an object path: the file's name with '/' replaced, or
    // "Node<index>" when it has none.
    std::string name;
    glm::vec3 translation{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    std::vector<int> children;
    // The node's mesh as a run of Model::primitives (nodes sharing a mesh share the run). One
    // primitive is drawn by the node's own object; several get one child object each, named in
    // primitiveNames.
    int firstPrimitive = 0, primitiveCount = 0;
    std::vector<std::string> primitiveNames;
};

struct Model {
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // the default scene's nodes
    std::vector<ModelPrimitive> primitives;
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images;
};

// Reads a binary glTF (.glb) file. False with `error` saying what is wrong (without the file name)
// on anything unreadable: every offset, count and index is checked before it is used.
bool ReadGlb(const std::filesystem::path& file, Model& out, std::string& error);
bool ReadGlbBytes(const std::vector<uint8_t>& bytes, Model& out, std::string& error);

}  // namespace sc::render
