#pragma once
#include <string>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/MeshAsset.h"
#include "platform/render/RenderTypes.h"

namespace sc {

class Engine;

// Draws a procedural shape, or a model's mesh when `mesh` is set, with its own material. Material
// changes made through it affect this object alone (each renderer holds its own copy). `baseMap`
// may name a picture inside a model ("models/Car.glb#images/0"). The mesh and the picture are
// looked up when they change, not every frame: code sets them through SetMesh and SetTexture.
class MeshRenderer : public Component {
  public:
    render::Shape shape = render::Shape::Box;
    Color color{1, 1, 1, 1};
    glm::vec2 textureOffset{0, 0};
    glm::vec2 textureTiling{1, 1};
    Color emission{0, 0, 0, 0};
    bool unlit = false;
    float metallic = 0;  // 0..1, "_Metallic"

    const Mesh& mesh() const { return mesh_; }
    void SetMesh(Mesh m);
    const Texture& baseMap() const { return baseMap_; }

    // By property name: "_BaseMap" / "_MainTex" (the base texture), "_Color" / "_BaseColor".
    void SetTexture(const std::string& property, const Texture& texture);
    void SetTextureOffset(const std::string& property, glm::vec2 offset);
    glm::vec2 GetTextureOffset(const std::string& property) const;
    void SetColor(const std::string& property, Color c);
    void SetFloat(const std::string& property, float value);
    const render::MaterialData& material();
    // The model mesh `mesh` names; null when it names none (warned about once) or is empty.
    const render::ModelPrimitive* modelMesh();
    // What the renderer draws for it now: where, and a sphere round it in the world. The sphere
    // is worked out again only when the matrix or the mesh changed.
    void DrawItem(double stepFraction, render::DrawItem& out);

    void OnFieldsWritten() override { resolved_ = false; }

    SC_REFLECT(MeshRenderer) {
        t.SC_FIELD(shape)
            .field("mesh", &MeshRenderer::mesh_)
            .SC_FIELD(color)
            .field("baseMap", &MeshRenderer::baseMap_)
            .SC_FIELD(textureOffset)
            .SC_FIELD(textureTiling)
            .SC_FIELD(emission)
            .SC_FIELD(unlit)
            .SC_FIELD(metallic);
    }

  private:
    void Resolve();  // the mesh and picture `mesh` and `baseMap` name
    Mesh mesh_;
    Texture baseMap_;
    bool resolved_ = false;
    render::MaterialData data_;
    const render::ModelPrimitive* meshData_ = nullptr;
    // The bounds last worked out, and for what.
    glm::mat4 boundsModel_{0.0f};
    const render::ModelPrimitive* boundsMesh_ = nullptr;
    glm::vec3 boundsCenter_{0};
    float boundsRadius_ = -1;
};

class Camera : public Component {
  public:
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.45f, 0.62f, 0.85f, 1};
    static Camera* main(Engine& engine);  // the enabled camera tagged "MainCamera", else the first
    SC_REFLECT(Camera) {
        t.SC_FIELD(fieldOfView)
            .SC_FIELD(nearClipPlane)
            .SC_FIELD(farClipPlane)
            .SC_FIELD(backgroundColor);
    }
};

// The scene's sun: it shines along its object's forward axis.
class Light : public Component {
  public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    Color ambient{0.38f, 0.42f, 0.5f, 1};
    SC_REFLECT(Light) { t.SC_FIELD(color).SC_FIELD(intensity).SC_FIELD(ambient); }
};

// Gathers what the renderer draws this frame from the loaded scenes.
void CollectFrame(Engine& engine, render::FrameData& frame);

}  // namespace sc
