#include "platform/render/MeshAsset.h"

#include "platform/core/Engine.h"
#include "platform/render/ModelLibrary.h"

namespace sc {

std::string Codec<Mesh, void>::Read(const nlohmann::json& j, Mesh& v, LoadContext& ctx) {
    if (j.is_null()) {
        v.path.clear();
        return {};
    }
    if (!j.is_string()) return Expected("a model mesh (\"models/FILE.glb#Node/Path\")", j);
    v.path = j.get<std::string>();
    // Checked where there is a run to ask; elsewhere (a script setting it) the renderer warns.
    ModelLibrary* models = ctx.self ? ctx.self->engine().models() : nullptr;
    if (!models || v.path.empty()) return {};
    std::string error;
    if (!models->FindMesh(v.path, error)) return error;
    return {};
}

}  // namespace sc
