// A small scene (named nodes, meshes with one material each) and its conversion to a binary
// glTF file with tinygltf.
#pragma once

#include <tiny_gltf.h>

#include <glm/gtc/quaternion.hpp>
#include <map>
#include <string>
#include <vector>

#include "tools/cargen/Mesh.h"

namespace cargen {

// Gathers meshes, nodes and material names in a SceneDef, converts them to a tinygltf model and
// writes that as one binary file. A builder calls AddMesh, hands the index it returns to AddNode,
// and passes the id from AddNode as the parent of later nodes. ToModel walks the lists in order,
// so material, mesh and node indices carry over unchanged. Vertex and index bytes all go into
// buffer 0, with one view and one accessor for each array.
struct MaterialDef {
    std::string name;
    glm::vec4 base{1};
    float metallic = 0, roughness = 0.5f;
    glm::vec3 emissive{0};
};

// The game's materials, by name; every model draws from this one palette.
inline const std::vector<MaterialDef>& Palette() {
    // Built on the first call and kept for the rest of the program, so pointers into it stay
    // valid.
    static const std::vector<MaterialDef> p = {
        {"Paint", {1, 1, 1, 1}, 0.1f, 0.35f, {0, 0, 0}},
        {"Trim", {0.07f, 0.07f, 0.08f, 1}, 0.0f, 0.7f, {0, 0, 0}},
        {"Glass", {0.09f, 0.12f, 0.16f, 1}, 0.0f, 0.05f, {0, 0, 0}},
        {"HeadLight", {1, 0.97f, 0.9f, 1}, 0.0f, 0.2f, {1, 0.93f, 0.78f}},
        {"TailLight", {0.55f, 0.02f, 0.02f, 1}, 0.0f, 0.3f, {1, 0.06f, 0.03f}},
        {"Tyre", {0.035f, 0.035f, 0.035f, 1}, 0.0f, 0.9f, {0, 0, 0}},
        {"Rim", {0.72f, 0.73f, 0.75f, 1}, 1.0f, 0.3f, {0, 0, 0}},
        {"Chrome", {0.9f, 0.9f, 0.92f, 1}, 1.0f, 0.1f, {0, 0, 0}},
        {"Plate", {1, 1, 1, 1}, 0.0f, 0.6f, {0, 0, 0}},
    };
    return p;
}

struct NodeDef {
    std::string name;
    glm::vec3 t{0};
    // glm's constructor takes w first, so this is the identity.
    glm::quat r{1, 0, 0, 0};
    // Index into SceneDef::meshes; -1 means the node draws nothing and only carries a pose.
    int mesh = -1;
    std::vector<int> children;
};

struct SceneDef {
    std::vector<std::string> materials;  // names from the palette, in first-use order
    // The int is an index into `materials`, not into the palette.
    std::vector<std::pair<Mesh, int>> meshes;
    std::vector<NodeDef> nodes;
    std::vector<int> roots;

    // Finds the name or appends it: "Paint" then "Glass" then "Paint" gives 0, 1, 0. Names must
    // match a palette entry, because ToModel takes the factors from there.
    int MaterialIndex(const std::string& name) {
        for (size_t i = 0; i < materials.size(); ++i)
            if (materials[i] == name) return static_cast<int>(i);
        materials.push_back(name);
        return static_cast<int>(materials.size() - 1);
    }
    // Equal meshes are not merged here; to draw one mesh several times, give its index to several
    // nodes.
    int AddMesh(Mesh m, const std::string& material) {
        meshes.emplace_back(std::move(m), MaterialIndex(material));
        return static_cast<int>(meshes.size() - 1);
    }
    // parent -1 makes a root.
    int AddNode(const std::string& name, int parent, glm::vec3 t = glm::vec3(0),
                glm::quat r = glm::quat(1, 0, 0, 0), int mesh = -1) {
        // `{}` at a call site is the zero quaternion, not the identity: both mean "not turned".
        if (r == glm::quat(0, 0, 0, 0)) r = glm::quat(1, 0, 0, 0);
        nodes.push_back({name, t, r, mesh, {}});
        // The parent's child list is looked up only after the push, since the push may move the
        // nodes. A parent has to be added before its children.
        const int id = static_cast<int>(nodes.size() - 1);
        (parent < 0 ? roots : nodes[static_cast<size_t>(parent)].children).push_back(id);
        return id;
    }
};

namespace detail {
// Appends raw bytes to buffer 0, which must already exist, and returns the new view's index. Zero
// padding starts each view on a multiple of 4, as float and 32-bit data need: three vertices (96
// bytes) and three 16-bit indices (6) end at 102, so the next view starts at 104.
inline int PushView(tinygltf::Model& model, const void* data, size_t bytes, int target) {
    auto& buf = model.buffers[0].data;
    while (buf.size() % 4) buf.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    // Taken after the padding and before the insert, so it points at the first byte of the new
    // data.
    v.byteOffset = buf.size();
    v.byteLength = bytes;
    v.target = target;
    const auto* b = static_cast<const unsigned char*>(data);
    buf.insert(buf.end(), b, b + bytes);
    model.bufferViews.push_back(v);
    return static_cast<int>(model.bufferViews.size() - 1);
}

// The accessor's own byte offset stays 0, so it covers its view from the start. Bounds are passed
// just for positions, where glTF requires them.
inline int PushAccessor(tinygltf::Model& model, int view, int componentType, size_t count, int type,
                        std::vector<double> mn = {}, std::vector<double> mx = {}) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = componentType;
    a.count = count;
    a.type = type;
    a.minValues = std::move(mn);
    a.maxValues = std::move(mx);
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size() - 1);
}
}  // namespace detail

inline tinygltf::Model ToModel(const SceneDef& scene) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "stuntcity gen_cars";
    model.buffers.resize(1);
    for (const auto& name : scene.materials) {
        const MaterialDef* def = nullptr;
        for (const auto& m : Palette())
            if (m.name == name) def = &m;
        tinygltf::Material mat;
        mat.name = name;
        mat.pbrMetallicRoughness.baseColorFactor = {def->base.r, def->base.g, def->base.b,
                                                    def->base.a};
        mat.pbrMetallicRoughness.metallicFactor = def->metallic;
        mat.pbrMetallicRoughness.roughnessFactor = def->roughness;
        mat.emissiveFactor = {def->emissive.r, def->emissive.g, def->emissive.b};
        model.materials.push_back(mat);
    }
    for (const auto& [source, material] : scene.meshes) {
        // Compact rewrites the mesh, so it works on a copy and the scene stays as it was.
        Mesh mesh = source;
        mesh.Compact();
        // Measured after Compact, so vertices that no triangle uses don't widen the bounds.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& p : mesh.pos) lo = glm::min(lo, p), hi = glm::max(hi, p);
        const size_t n = mesh.pos.size();
        tinygltf::Primitive prim;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        prim.material = material;
        // Tightly packed floats: 12 bytes for a position or normal, 8 for a texture coordinate.
        prim.attributes["POSITION"] = detail::PushAccessor(
            model, detail::PushView(model, mesh.pos.data(), n * 12, TINYGLTF_TARGET_ARRAY_BUFFER),
            TINYGLTF_COMPONENT_TYPE_FLOAT, n, TINYGLTF_TYPE_VEC3, {lo.x, lo.y, lo.z},
            {hi.x, hi.y, hi.z});
        prim.attributes["NORMAL"] = detail::PushAccessor(
            model, detail::PushView(model, mesh.nrm.data(), n * 12, TINYGLTF_TARGET_ARRAY_BUFFER),
            TINYGLTF_COMPONENT_TYPE_FLOAT, n, TINYGLTF_TYPE_VEC3);
        prim.attributes["TEXCOORD_0"] = detail::PushAccessor(
            model, detail::PushView(model, mesh.uv.data(), n * 8, TINYGLTF_TARGET_ARRAY_BUFFER),
            TINYGLTF_COMPONENT_TYPE_FLOAT, n, TINYGLTF_TYPE_VEC2);
        // With at most 65535 vertices the highest index is 65534, so 16 bits are enough and 65535,
        // which glTF reserves, is not used.
        if (n < 65536) {
            std::vector<uint16_t> i16(mesh.idx.begin(), mesh.idx.end());
            prim.indices = detail::PushAccessor(
                model,
                detail::PushView(model, i16.data(), i16.size() * 2,
                                 TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, i16.size(), TINYGLTF_TYPE_SCALAR);
        } else {
            prim.indices = detail::PushAccessor(
                model,
                detail::PushView(model, mesh.idx.data(), mesh.idx.size() * 4,
                                 TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, mesh.idx.size(), TINYGLTF_TYPE_SCALAR);
        }
        tinygltf::Mesh m;
        m.name = scene.materials[static_cast<size_t>(material)];
        m.primitives.push_back(prim);
        model.meshes.push_back(m);
    }
    for (const auto& nd : scene.nodes) {
        tinygltf::Node n;
        n.name = nd.name;
        n.mesh = nd.mesh;
        n.children = nd.children;
        // Identity values are left out; glTF readers assume them when the field is absent.
        if (nd.t != glm::vec3(0)) n.translation = {nd.t.x, nd.t.y, nd.t.z};
        // glTF stores x, y, z, w, unlike glm's constructor.
        if (nd.r != glm::quat(1, 0, 0, 0)) n.rotation = {nd.r.x, nd.r.y, nd.r.z, nd.r.w};
        model.nodes.push_back(n);
    }
    tinygltf::Scene s;
    s.nodes = scene.roots;
    model.scenes.push_back(s);
    model.defaultScene = 0;
    return model;
}

inline bool WriteGlb(const SceneDef& scene, const std::string& path) {
    tinygltf::Model model = ToModel(scene);
    tinygltf::TinyGLTF gltf;
    // The flags are embed images, embed buffers, no pretty printing, and binary output.
    return gltf.WriteGltfSceneToFile(&model, path, true, true, false, true);
}

}  // namespace cargen
