/*
 * Gathers a frame for the renderer out of the scene's components. CollectFrame picks one camera
 * and one light, then has each active MeshRenderer fill a DrawItem. A renderer caches two things:
 * the mesh and picture its references name, looked up again once resolved_ is cleared, and its
 * world bounds, reworked when the matrix or mesh changes. Plain material fields are copied afresh
 * on each call to material().
 */
#include "platform/render/Render.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/geometry/DrawPose.h"
#include "platform/render/Model.h"
#include "platform/render/ModelLibrary.h"

namespace sc {

namespace render {

void WorldBounds(const ModelPrimitive* mesh, const glm::mat4& model, glm::vec3& center,
                 float& radius) {
    // The squared length of each matrix column is that axis's scale squared; the largest sizes the
    // sphere under uneven scaling. Scales 1, 2 and 3 give s2 = 9, so the radius grows by 3.
    const float s2 = std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                               glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                               glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))});
    if (mesh) {
        center = glm::vec3(model * glm::vec4(mesh->boundsCenter, 1.0f));
        radius = mesh->boundsRadius * std::sqrt(s2);
        return;
    }
    // Every shape fits in the unit cube.
    center = glm::vec3(model[3]);
    radius = 0.8660254f * std::sqrt(s2);  // half the unit cube's diagonal
}

}  // namespace render

void MeshRenderer::SetMesh(Mesh m) {
    // Setting the same mesh again costs no new lookup.
    if (m == mesh_) return;
    mesh_ = std::move(m);
    resolved_ = false;
}

void MeshRenderer::SetTexture(const std::string& property, const Texture& texture) {
    // Both names mean the one base texture; other property names are ignored.
    if ((property == "_BaseMap" || property == "_MainTex") && !(texture == baseMap_)) {
        baseMap_ = texture;
        resolved_ = false;
    }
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

void MeshRenderer::Resolve() {
    // Set before the lookups, so a reference that fails is warned about once and not again each
    // frame, until a setter or OnFieldsWritten clears the flag.
    resolved_ = true;
    ModelLibrary* models = engine().models();
    auto warn = [&](const std::string& error) {
        Log::Warning(gameObject().Path() + ": " + (models ? error : "no model library"));
    };
    std::string error;
    meshData_ = nullptr;
    if (!mesh_.path.empty()) {
        meshData_ = models ? models->FindMesh(mesh_.path, error) : nullptr;
        if (!meshData_) warn(error);
    }
    data_.baseMap = baseMap_.path;
    data_.image = nullptr;
    // Only a path with '#' names a picture inside a model; a plain texture path is passed on in
    // data_.baseMap.
    if (baseMap_.path.find('#') != std::string::npos) {
        data_.image = models ? models->FindImage(baseMap_.path, error) : nullptr;
        if (!data_.image) warn(error);
    }
}

const render::MaterialData& MeshRenderer::material() {
    if (!resolved_) Resolve();
    // These fields are public and can change without a setter, so they are copied on each call
    // instead of being tied to resolved_.
    data_.color = color.vec();
    data_.offset = textureOffset;
    data_.tiling = textureTiling;
    data_.emission = emission.vec();
    data_.unlit = unlit;
    data_.metallic = metallic;
    return data_;
}

const render::ModelPrimitive* MeshRenderer::modelMesh() {
    if (!resolved_) Resolve();
    return meshData_;
}

void MeshRenderer::DrawItem(double stepFraction, render::DrawItem& out) {
    out.shape = shape;
    out.mesh = modelMesh();
    // Points at this component's own data_, so the item must not outlive the component.
    out.material = &material();
    out.model = geometry::DrawMatrix(gameObject(), stepFraction);
    // The radius starts at -1, which forces the first computation whatever the matrix is.
    if (out.model != boundsModel_ || out.mesh != boundsMesh_ || boundsRadius_ < 0) {
        render::WorldBounds(out.mesh, out.model, boundsCenter_, boundsRadius_);
        boundsModel_ = out.model;
        boundsMesh_ = out.mesh;
    }
    out.center = boundsCenter_;
    out.radius = boundsRadius_;
}

Camera* Camera::main(Engine& engine) {
    // Tagged before untagged, then the active scene before the long-lived one.
    Camera* best = nullptr;
    int bestScore = 0;
    engine.ForEachActive<Camera>([&](Camera& c) {
        // The lowest score wins, and the 1000 puts the tag ahead of small rank differences. With
        // ranks 0 and 1, a tagged camera of rank 1 scores 2 and beats an untagged one of rank 0 at
        // 1000. On a tie the camera visited first stays.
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
        // Negating z turns the winding of front faces around on screen, so the renderer has to be
        // told.
        frame.camera.mirrored = true;
        frame.camera.fovDegrees = cam->fieldOfView;
        frame.camera.nearClip = cam->nearClipPlane;
        frame.camera.farClip = cam->farClipPlane;
        frame.camera.clearColor = cam->backgroundColor.vec();
    }
    const double stepFraction = engine.fixedStepFraction();
    engine.ForEachActive<MeshRenderer>([&](MeshRenderer& mr) {
        // A named mesh that was not found is skipped, or its default shape would be drawn in its
        // place. With no mesh named, the shape is what gets drawn.
        if (!mr.modelMesh() && !mr.mesh().empty()) return;  // nothing to draw
        mr.DrawItem(stepFraction, frame.items.emplace_back());
    });
    // The sun: the active scene's before the long-lived scene's.
    Light* sun = nullptr;
    int sunRank = 0;
    engine.ForEachActive<Light>([&](Light& l) {
        int rank = engine.SceneRank(l.gameObject().scene());
        // The strict comparison keeps the first light visited among equals.
        if (!sun || rank < sunRank) {
            sun = &l;
            sunRank = rank;
        }
    });
    // With no active light, frame.light keeps the values it came in with.
    if (sun) {
        frame.light.direction = sun->transform().forward();
        frame.light.color = glm::vec3(sun->color.vec());
        frame.light.intensity = sun->intensity;
        frame.light.ambient = glm::vec3(sun->ambient.vec());
    }
}

}  // namespace sc
