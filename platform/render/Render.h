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
    float metallic = 0;    // 0..1, "_Metallic"
    float smoothness = 0;  // 0..1, "_Glossiness": how sharply it mirrors the sky (high quality)
    bool highQualityOnly = false;  // baked shading or decoration: not drawn at low quality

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
            .SC_FIELD(metallic)
            .SC_FIELD(smoothness)
            .SC_FIELD(highQualityOnly);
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

// Distance fog as scene data writes it, [start, end] in metres from the eye: nothing fogged
// nearer than start, the fog's colour alone from end on. Checked on load: 0 <= start < end.
struct FogRange {
    float start = 0, end = 0;  // end 0: the camera's far clip (then start is a share of it, 0.4)
    bool operator==(const FogRange&) const = default;
};

template <>
struct Codec<FogRange, void> {
    static FieldKind Kind() { return FieldKind::Vector2; }
    static std::string Read(const nlohmann::json& j, FogRange& v, LoadContext& ctx);
    static nlohmann::json Write(const FogRange& v) {
        return nlohmann::json::array({v.start, v.end});
    }
};

// The scene's sky, drawn at high quality behind everything: a gradient from the horizon up to the
// zenith, the ground colour below the horizon, and the sun's disc where the scene's Light shines
// from. The sky's colours also light the scene from above and below (hemisphere ambient, scaled
// by the Light's ambient), paint mirrors them, and distance fog fades to the horizon colour. At
// low quality the camera's background colour stands in, as before.
class Sky : public Component {
  public:
    Color zenithColor{0.3f, 0.5f, 0.85f, 1};
    Color horizonColor{0.75f, 0.84f, 0.93f, 1};
    Color groundColor{0.42f, 0.4f, 0.36f, 1};
    float sunSize = 1.5f;  // degrees across the disc; 0 draws none (indoors)
    FogRange fog;
    float shadowDistance = 40;  // metres of the view that sun shadows cover (5..400)

    SC_REFLECT(Sky) {
        t.SC_FIELD(zenithColor)
            .SC_FIELD(horizonColor)
            .SC_FIELD(groundColor)
            .SC_FIELD(sunSize)
            .SC_FIELD(fog)
            .SC_FIELD(shadowDistance);
    }
};

// Gathers what the renderer draws this frame from the loaded scenes.
void CollectFrame(Engine& engine, render::FrameData& frame);

}  // namespace sc
