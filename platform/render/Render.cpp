#include "platform/render/Render.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/geometry/DrawPose.h"
#include "platform/render/ModelLibrary.h"

namespace sc {

void MeshRenderer::SetTexture(const std::string& property, const Texture& texture) {
    if (property == "_BaseMap" || property == "_MainTex") baseMap = texture;
}

void MeshRenderer::SetTextureOffset(const std::string& property, glm::vec2 offset) {
    if (property == "_BaseMap" || property == "_MainTex") textureOffset = offset;
}

glm::vec2 MeshRenderer::GetTextureOffset(const std::string& property) const {
    return property == "_BaseMap" || property == "_MainTex" ? textureOffset : glm::vec2(0);
}

void MeshRenderer::SetColor(const std::string& property, Color c) {
    if (property == "_Color" || property == "_BaseColor") color = c;
    if (property == "_EmissionColor") emission = c;
}

void MeshRenderer::SetFloat(const std::string& property, float value) {
    if (property == "_Metallic") metallic = value;
}

const render::MaterialData& MeshRenderer::material() {
    data_.color = color.vec();
    data_.baseMap = baseMap.path;
    if (baseMap.path != imageKey_) {
        imageKey_ = baseMap.path;
        data_.image = nullptr;
        if (baseMap.path.find('#') != std::string::npos) {
            std::string error;
            ModelLibrary* models = engine().models();
            data_.image = models ? models->FindImage(baseMap.path, error) : nullptr;
            if (!data_.image)
                Log::Warning(gameObject().Path() + ": " + (models ? error : "no model library"));
        }
    }
    data_.offset = textureOffset;
    data_.tiling = textureTiling;
    data_.emission = emission.vec();
    data_.unlit = unlit;
    data_.metallic = metallic;
    return data_;
}

const render::ModelPrimitive* MeshRenderer::modelMesh() {
    if (mesh.path != meshKey_) {
        meshKey_ = mesh.path;
        meshData_ = nullptr;
        if (!mesh.path.empty()) {
            std::string error;
            ModelLibrary* models = engine().models();
            meshData_ = models ? models->FindMesh(mesh.path, error) : nullptr;
            if (!meshData_)
                Log::Warning(gameObject().Path() + ": " + (models ? error : "no model library"));
        }
    }
    return meshData_;
}

Camera* Camera::main(Engine& engine) {
    // Tagged before untagged, then the active scene before the long-lived one.
    Camera* best = nullptr;
    int bestScore = 0;
    engine.ForEachActive<Camera>([&](Camera& c) {
        int score = engine.SceneRank(c.gameObject().scene()) * 2 +
                    (c.gameObject().CompareTag("MainCamera") ? 0 : 1000);
        if (!best || score < bestScore) {
            best = &c;
            bestScore = score;
        }
    });
    return best;
}

void CollectFrame(Engine& engine, render::FrameData& frame) {
    frame.items.clear();
    frame.hasCamera = false;
    if (Camera* cam = Camera::main(engine)) {
        frame.hasCamera = true;
        Transform& t = cam->transform();
        glm::vec3 pos = t.position();
        frame.camera.position = pos;
        // Cameras look along +z with +x on their right and +y up, as scene data is written; the
        // renderer's view looks down -z, so the camera's z is reflected.
        frame.camera.view =
            glm::mat4(glm::mat3(1, 0, 0, 0, 1, 0, 0, 0, -1)) * glm::inverse(t.WorldMatrix());
        frame.camera.mirrored = true;
        frame.camera.fovDegrees = cam->fieldOfView;
        frame.camera.nearClip = cam->nearClipPlane;
        frame.camera.farClip = cam->farClipPlane;
        frame.camera.clearColor = cam->backgroundColor.vec();
    }
    const double stepFraction = engine.fixedStepFraction();
    engine.ForEachActive<MeshRenderer>([&](MeshRenderer& mr) {
        const render::ModelPrimitive* mesh = mr.modelMesh();
        if (!mesh && !mr.mesh.empty()) return;  // nothing to draw
        frame.items.push_back(
            {mr.shape, geometry::DrawMatrix(mr.gameObject(), stepFraction), &mr.material(), mesh});
    });
    // The sun: the active scene's before the long-lived scene's.
    Light* sun = nullptr;
    int sunRank = 0;
    engine.ForEachActive<Light>([&](Light& l) {
        int rank = engine.SceneRank(l.gameObject().scene());
        if (!sun || rank < sunRank) {
            sun = &l;
            sunRank = rank;
        }
    });
    if (sun) {
        frame.light.direction = sun->transform().forward();
        frame.light.color = glm::vec3(sun->color.vec());
        frame.light.intensity = sun->intensity;
        frame.light.ambient = glm::vec3(sun->ambient.vec());
    }
}

}  // namespace sc
