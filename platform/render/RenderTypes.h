#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>
#include <string>
#include <vector>

#include "platform/geometry/Shape.h"

namespace sc::render {

using Shape = geometry::Shape;

struct ModelPrimitive;
struct ModelImage;

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;  // v grows downwards, like image rows
    // Multiplies the material's colour: baked shading (ambient occlusion) where a model has it.
    glm::u8vec4 color{255, 255, 255, 255};
};

// How much the renderer spends on looks. Low draws as cheaply as it can: lighting per vertex, fog
// toward the clear colour. High adds sun shadows, a sky with a sun, linear lighting with a tone
// map, hemisphere ambient, baked occlusion, paint that reflects the sky, tyre marks and smoke, and
// anti-aliasing.
enum class Quality : uint8_t { Low, High };

struct MaterialData {
    glm::vec4 color{1, 1, 1, 1};
    std::string baseMap;                // texture asset path under assets/, empty = none
    const ModelImage* image = nullptr;  // a picture from a model file, drawn instead of baseMap
    glm::vec2 offset{0, 0};             // texture offset (scrolling textures)
    glm::vec2 tiling{1, 1};
    glm::vec4 emission{0, 0, 0, 0};
    bool unlit = false;
    float metallic = 0;  // 0..1: a sheen and highlight over the lit colour (ignored when unlit)
    // 0..1: how sharply it mirrors the sky (high quality); paint and glass are smooth, tyres not.
    float smoothness = 0;
    bool highQualityOnly = false;  // baked shading and decoration, skipped at low quality
};

struct DrawItem {
    Shape shape = Shape::Box;
    glm::mat4 model{1.0f};
    const MaterialData* material = nullptr;  // owned by the scene; valid for the frame
    // A model's mesh drawn instead of the shape; owned by the model library, which keeps every
    // model for the run, so the renderer may key uploaded meshes by it.
    const ModelPrimitive* mesh = nullptr;
    // A sphere round what it draws, in the world (WorldBounds of the above), for culling.
    glm::vec3 center{0};
    float radius = 0;
};

// The world's sphere round `mesh` (or, without one, any of the unit shapes) drawn under `model`.
void WorldBounds(const ModelPrimitive* mesh, const glm::mat4& model, glm::vec3& center,
                 float& radius);
inline void SetBounds(DrawItem& item) {
    WorldBounds(item.mesh, item.model, item.center, item.radius);
}

struct CameraData {
    glm::mat4 view{1.0f};  // world-to-camera
    glm::vec3 position{0, 0, 0};
    float fovDegrees = 60.0f;  // vertical
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    glm::vec4 clearColor{0.45f, 0.62f, 0.85f, 1.0f};
    // The view holds a reflection (the game's world keeps +x to the right of +z): front faces then
    // wind clockwise on screen.
    bool mirrored = false;
};

struct LightData {
    glm::vec3 direction{-0.4f, -1.0f, -0.3f};  // the way the light travels
    glm::vec3 color{1, 1, 1};
    float intensity = 1.0f;
    glm::vec3 ambient{0.35f, 0.38f, 0.45f};
};

// The scene's sky and air, at high quality (display colours, as scene data writes them). Without
// a sky the clear colour stands for all three and fog ends at the far clip.
struct SkyData {
    bool present = false;
    glm::vec3 zenith{0.3f, 0.5f, 0.85f};
    glm::vec3 horizon{0.75f, 0.84f, 0.93f};  // also the fog's colour
    glm::vec3 ground{0.42f, 0.4f, 0.36f};    // below the horizon, and the ambient from below
    float sunSize = 1.5f;                    // degrees across the disc; 0: none drawn
    float fogStart = 0, fogEnd = 0;          // metres from the eye; fogEnd 0: the far clip
    float shadowDistance = 40;               // metres of view that sun shadows cover
};

// A vertex of the effects drawn over the scene (tyre marks, smoke), in world space.
struct EffectVertex {
    glm::vec3 position;
    glm::vec2 uv;     // smoke: -1..1 across the puff (its soft edge); marks: 0
    glm::vec4 color;  // display colour and opacity
};

// What the scene graph hands the renderer once per frame.
struct FrameData {
    bool hasCamera = false;
    CameraData camera;
    LightData light;
    SkyData sky;
    std::vector<DrawItem> items;
    // Triangles, three vertices each: marks lie on the ground, smoke faces the camera.
    std::vector<EffectVertex> marks, smoke;
};

// 2D drawing of the UI, in window pixels, top-left origin. Implemented by the GL backend with
// Dear ImGui's draw lists; the UI components only see this interface.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};
enum class TextAlign : uint8_t { Left, Center, Right };
enum class TextVAlign : uint8_t { Top, Middle, Bottom };

class UiPainter {
  public:
    virtual ~UiPainter() = default;
    virtual void FillRect(const Rect& r, glm::vec4 color, float rounding = 0.0f) = 0;
    virtual void FrameRect(const Rect& r, glm::vec4 color, float thickness,
                           float rounding = 0.0f) = 0;
    // `texture` is an asset path; uv0/uv1 select a sub-rectangle (0..1).
    virtual void Image(const Rect& r, const std::string& texture, glm::vec4 tint,
                       glm::vec2 uv0 = {0, 0}, glm::vec2 uv1 = {1, 1}) = 0;
    // The same turned by `degrees` (clockwise on screen) about the rectangle's centre.
    virtual void ImageRotated(const Rect& r, const std::string& texture, glm::vec4 tint,
                              float degrees) {
        (void)degrees;
        Image(r, texture, tint);
    }
    // A straight stroke from a to b, `thickness` pixels wide, with square ends.
    virtual void Line(glm::vec2 a, glm::vec2 b, glm::vec4 color, float thickness) {
        (void)a, (void)b, (void)color, (void)thickness;
    }
    // A filled convex polygon, its points in order round it (either way).
    virtual void FillConvex(const glm::vec2* points, int count, glm::vec4 color) {
        (void)points, (void)count, (void)color;
    }
    // Text of one colour; lines split on '\n'. `size` is the font's pixel height.
    virtual void Text(const Rect& r, const std::string& utf8, float size, glm::vec4 color,
                      TextAlign align, TextVAlign valign) = 0;
    virtual glm::vec2 MeasureText(const std::string& utf8, float size) = 0;
    // The bold face; painters without one draw the regular face.
    virtual void TextBold(const Rect& r, const std::string& utf8, float size, glm::vec4 color,
                          TextAlign align, TextVAlign valign) {
        Text(r, utf8, size, color, align, valign);
    }
    virtual glm::vec2 MeasureTextBold(const std::string& utf8, float size) {
        return MeasureText(utf8, size);
    }
    // Whether every pixel of the texture is opaque, so a picture of it hides what is under it.
    virtual bool Opaque(const std::string& texture) {
        (void)texture;
        return false;
    }
    // Clipping for scroll views.
    virtual void PushClip(const Rect& r) = 0;
    virtual void PopClip() = 0;
};

}  // namespace sc::render
