#pragma once
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/render/gl/GlHandles.h"
#include "platform/render/gl/Meshes.h"
#include "platform/render/gl/TextureCache.h"

namespace sc::render::gl {

// Draws a FrameData: items are culled against the view, grouped by (mesh, texture) and each group
// goes out as one instanced draw. A mesh is a shape at one of its levels of detail or a model's
// primitive, uploaded the first time an item shows it. Needs a current GL 3.3 (or ES 3.0) context.
class GlRenderer {
  public:
    static std::unique_ptr<GlRenderer> Create(TextureCache& textures, std::string* error);

    // Clears to the camera's clear colour and draws the items into the current framebuffer.
    void Draw(const FrameData& frame, glm::ivec2 viewport);
    // The clear alone, which needs no renderer: a frame with nothing in 3D.
    static void Clear(const FrameData& frame, glm::ivec2 viewport);

    struct Stats {
        int drawn = 0, culled = 0, batches = 0;
    };
    const Stats& LastStats() const { return stats_; }

  private:
    explicit GlRenderer(TextureCache& textures) : textures_(textures) {}
    bool Init(std::string& error);

    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 emission;  // w: 1 = unlit
        glm::vec4 uv;        // xy tiling, zw offset
    };
    struct Batch {
        int mesh = 0;
        GLuint texture = 0;
        int first = 0, count = 0;
    };
    struct Program {
        GlProgram program;
        GLint viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fog = -1,
              eye = -1;
    };
    struct Mesh {
        GlVertexArray vao;
        GlBuffer vertices, indices;
        GLsizei indexCount = 0;
        GLenum indexType = GL_UNSIGNED_SHORT;
    };
    static constexpr int kShapeMeshes = kShapeCount * kDetailLevels;

    bool BuildProgram(Program& p, bool textured, std::string& error);
    static void Upload(Mesh& mesh, const MeshVertex* vertices, size_t vertexCount,
                       const void* indices, size_t indexCount, GLenum indexType);
    int ModelMesh(const ModelPrimitive& primitive);  // its mesh number, uploading it once
    const Mesh& MeshAt(int n) const {
        return n < kShapeMeshes ? meshes_[static_cast<size_t>(n)]
                                : modelMeshes_[static_cast<size_t>(n - kShapeMeshes)];
    }
    void DrawBatches(const std::vector<Batch>& batches, const FrameData& frame,
                     const glm::mat4& viewProj);

    TextureCache& textures_;
    Program plain_, textured_;
    std::array<Mesh, kShapeMeshes> meshes_;  // [shape * kDetailLevels + detail]
    std::vector<Mesh> modelMeshes_;          // numbered from kShapeMeshes on
    std::unordered_map<const ModelPrimitive*, int> modelMeshNumbers_;
    GlBuffer instanceBuffer_;
    size_t instanceCapacity_ = 0;
    float farClip_ = 1000.0f;

    // Per-frame scratch, kept to avoid reallocating.
    struct Entry {
        uint64_t key;
        uint32_t item;
    };
    std::vector<Entry> opaque_, transparent_;
    std::vector<Instance> instances_;
    std::vector<Batch> opaqueBatches_, transparentBatches_;
    std::vector<GLuint> itemTexture_;
    std::vector<int> itemMesh_;
    Stats stats_;
};

}  // namespace sc::render::gl
