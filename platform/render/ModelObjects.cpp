/*
 * Turns a model file into child objects under the object that names it. ExpandModel checks the
 * value and loads the model, AddNode recurses through the node tree, and AddRenderer gives each
 * drawn primitive a MeshRenderer. Meshes and pictures are passed on as "file#..." strings, which
 * the renderer later looks up in the same library.
 */
#include "platform/render/ModelObjects.h"

#include "platform/core/Codec.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/Render.h"

namespace sc {

namespace {

void AddRenderer(GameObject& o, const render::Model& model, const std::string& file,
                 const std::string& mesh, int primitive) {
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetMesh({{file + "#" + mesh}});
    int m = model.primitives[static_cast<size_t>(primitive)].material;
    // Without a material the renderer keeps its default white.
    if (m < 0) return;
    const render::ModelMaterial& mat = model.materials[static_cast<size_t>(m)];
    r.color = {mat.baseColor.r, mat.baseColor.g, mat.baseColor.b, mat.baseColor.a};
    bool glows = mat.emissive != glm::vec3(0);
    // The fourth component is 1 when any emissive channel is non-zero, else 0.
    r.emission = {mat.emissive.r, mat.emissive.g, mat.emissive.b, glows ? 1.0f : 0.0f};
    if (mat.baseColorImage >= 0)
        r.SetTexture("_BaseMap", {{file + "#images/" + std::to_string(mat.baseColorImage)}});
    r.unlit = mat.unlit;
}

void AddNode(GameObject& parent, const render::Model& model, const std::string& file, int index,
             const std::string& parentPath) {
    const render::ModelNode& n = model.nodes[static_cast<size_t>(index)];
    // Must be built just as ModelLibrary::Read builds its index keys, or FindMesh will not find
    // the node.
    const std::string path = parentPath.empty() ? n.name : parentPath + "/" + n.name;
    GameObject& o = parent.AddChild(n.name);
    o.transform().SetLocalPosition(n.translation);
    o.transform().SetLocalRotation(n.rotation);
    o.transform().SetLocalScale(n.scale);
    if (n.primitiveCount == 1) AddRenderer(o, model, file, path, n.firstPrimitive);
    for (size_t k = 0; k < n.primitiveNames.size(); ++k)
        AddRenderer(o.AddChild(n.primitiveNames[k]), model, file, path + "/" + n.primitiveNames[k],
                    n.firstPrimitive + static_cast<int>(k));
    for (int c : n.children) AddNode(o, model, file, c, path);
}

}  // namespace

std::string ExpandModel(GameObject& object, const nlohmann::json& value) {
    // The type is tested first because get<std::string>() throws on a value that is not a string.
    if (!value.is_string() || !SafeAssetName(value.get<std::string>()))
        return Expected("a model file inside the assets folder (\"models/NAME.glb\")", value);
    ModelLibrary* models = object.engine().models();
    if (!models) return "models need a model library, and this run has none";
    const std::string file = value.get<std::string>();
    std::string error;
    // Every error returns before the first child is added, so a failed expansion leaves the
    // object's children as they were.
    const render::Model* model = models->Load(file, error);
    if (!model) return error;
    for (int r : model->roots) AddNode(object, *model, file, r, "");
    return {};
}

}  // namespace sc
