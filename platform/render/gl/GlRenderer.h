#pragma once
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/render/gl/GlHandles.h"
#include "platform/render/gl/Meshes.h"
#include "platform/render/gl/ShadowFit.h"
#include "platform/render/gl/TextureCache.h"

namespace sc::render::gl {

// Draws a FrameData: items are culled against the view, grouped by (mesh, texture) and each group
// goes out as one instanced draw. A mesh is a shape at one of its levels of detail or a model's
// primitive, uploaded the first time an item shows it. Needs a current GL 3.3 (or ES 3.0) context.
//
// At high quality the frame goes through buffers of its own: the sun's shadow map (the casters
// near the view, depth only), then the scene into a multisampled buffer that is resolved into the
// target (or, where the driver offers no multisampling, a plain one smoothed by a full-screen
// FXAA pass on the way), with the sky behind what is drawn, tyre marks and smoke over it.
class GlRenderer {
  public:
    static std::unique_ptr<GlRenderer> Create(TextureCache& textures, std::string* error);

    void SetQuality(Quality q) { quality_ = q; }
    Quality quality() const { return quality_; }

    // Clears to the camera's clear colour (low) or the sky (high) and draws the items into the
    // framebuffer bound now. At high quality they go into the renderer's own buffer, left bound
    // so the UI is drawn over them there, and reach the framebuffer at FinishFrame: called just
    // before the buffers are swapped, so the rasteriser works on the frame while the game goes on.
    void Draw(const FrameData& frame, glm::ivec2 viewport);
    void FinishFrame();
    // The clear alone, which needs no renderer: a frame with nothing in 3D.
    static void Clear(const FrameData& frame, glm::ivec2 viewport);

    struct Stats {
        int drawn = 0, culled = 0, batches = 0;
        int shadowCasters = 0;
        int msaaSamples = 0;  // of the high-quality buffer; 0 when smoothed by FXAA or at low
    };
    const Stats& LastStats() const { return stats_; }
    // The map the last high-quality frame cast its shadows into.
    const ShadowFit& LastShadow() const { return shadow_; }

    static constexpr int kShadowMapSize = 1024;

  private:
    explicit GlRenderer(TextureCache& textures) : textures_(textures) {}
    bool Init(std::string& error);

    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 emission;  // w: 1 = unlit, < 0 metallic (low) / smoothness and metal (high)
        glm::vec4 uv;        // xy tiling, zw offset
    };
    struct Batch {
        int mesh = 0;
        GLuint texture = 0;
        bool gloss = false;
        int first = 0, count = 0;
    };
    struct Program {
        GlProgram program;
        bool high = false, gloss = false;
        GLint viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fog = -1,
              eye = -1;
        // High quality only.
        GLint shadowMatrix = -1, shadowTexel = -1, shadowStep = -1, skyUp = -1, skyDown = -1,
              zenith = -1, horizon = -1, ground = -1;
    };
    struct Mesh {
        GlVertexArray vao;
        GlBuffer vertices, indices;
        GLsizei indexCount = 0;
        GLenum indexType = GL_UNSIGNED_SHORT;
    };
    // The high-quality frame's own buffers, remade when the view's size changes.
    struct SceneTarget {
        GlFramebuffer fbo;
        GlRenderbuffer color, depth;
        GlTexture texture;  // FXAA: the scene's colour, read by the smoothing pass
        glm::ivec2 size{0};
        int samples = 0;
    };
    static constexpr int kShapeMeshes = kShapeCount * kDetailLevels;

    bool BuildProgram(Program& p, const std::string& defines, std::string& error);
    bool BuildHighPrograms(std::string& error);
    static void Upload(Mesh& mesh, const MeshVertex* vertices, size_t vertexCount,
                       const void* indices, size_t indexCount, GLenum indexType);
    int ModelMesh(const ModelPrimitive& primitive);  // its mesh number, uploading it once
    const Mesh& MeshAt(int n) const {
        return n < kShapeMeshes ? meshes_[static_cast<size_t>(n)]
                                : modelMeshes_[static_cast<size_t>(n - kShapeMeshes)];
    }
    void PointInstances(size_t first) const;
    void DrawBatches(const std::vector<Batch>& batches, const FrameData& frame,
                     const glm::mat4& viewProj);
    const Program& ProgramFor(const Batch& b) const;
    void SetFrameUniforms(const Program& p, const FrameData& frame, const glm::mat4& viewProj);
    void DrawShadowMap();
    bool PrepareTarget(glm::ivec2 size);
    void DrawSky(const FrameData& frame, glm::ivec2 viewport);
    void DrawEffects(const FrameData& frame, const glm::mat4& viewProj);
    void Resolve(GLuint target, glm::ivec2 size);

    TextureCache& textures_;
    Quality quality_ = Quality::Low;
    Program plain_, textured_;
    // [textured][gloss]
    std::array<std::array<Program, 2>, 2> high_;
    bool highReady_ = false, highFailed_ = false;
    GlProgram depthProgram_, skyProgram_, effectsProgram_, fxaaProgram_;
    GLint depthViewProj_ = -1;
    GLint skyRight_ = -1, skyUp_ = -1, skyForward_ = -1, skyZenith_ = -1, skyHorizon_ = -1,
          skyGround_ = -1, skySunDir_ = -1, skySun_ = -1, skySunSize_ = -1;
    GLint fxViewProj_ = -1, fxFogColor_ = -1, fxFog_ = -1, fxLight_ = -1, fxSmoke_ = -1;
    GLint fxaaStep_ = -1;
    std::array<Mesh, kShapeMeshes> meshes_;  // [shape * kDetailLevels + detail]
    std::vector<Mesh> modelMeshes_;          // numbered from kShapeMeshes on
    std::unordered_map<const ModelPrimitive*, int> modelMeshNumbers_;
    GlBuffer instanceBuffer_;
    size_t instanceCapacity_ = 0;
    float farClip_ = 1000.0f;
    float fogStart_ = 400, fogEnd_ = 1000;  // metres, this frame
    GlVertexArray emptyVao_;                // full-screen passes make their corners themselves
    GlVertexArray effectsVao_;
    GlBuffer effectsBuffer_;
    size_t effectsCapacity_ = 0;
    GlFramebuffer shadowFbo_;
    GlTexture shadowMap_;
    ShadowFit shadow_;
    SceneTarget target_;
    bool msaaBroken_ = false;  // the driver refused to resolve: FXAA from then on
    bool resolvePending_ = false;
    GLuint resolveTarget_ = 0;
    glm::ivec2 resolveSize_{0};

    // Per-frame scratch, kept to avoid reallocating.
    struct Entry {
        uint64_t key;
        uint32_t item;
    };
    std::vector<Entry> opaque_, transparent_, casters_;
    std::vector<Instance> instances_;
    std::vector<Batch> opaqueBatches_, transparentBatches_, casterBatches_;
    std::vector<GLuint> itemTexture_;
    std::vector<int> itemMesh_;
    Stats stats_;
};

}  // namespace sc::render::gl
