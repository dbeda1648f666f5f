#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Model.h"

namespace sc::render::gl {
namespace {

// Written for GLSL 3.30 and kept within what GLSL ES 3.00 offers, so a phone build only swaps the
// first line. A software rasteriser pays per varying per triangle and per fragment instruction, so
// lighting is per vertex (faces are flat or finely tessellated), emission is folded into the colour
// when there is no texture, and fog is a linear function of view depth, which interpolates exactly
// across any triangle (even a huge ground plane), so only its clamp and blend are per fragment.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iUv;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec2 uFog;  // fog = view depth * x + y, clamped to 0..1 per fragment
uniform vec3 uEye;
out vec4 vColor;
#ifdef TEXTURED
out vec4 vEmissionU;  // emission rgb, u
out vec2 vVFog;       // v, fog
#else
out float vFog;
#endif
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    // Inverse-transpose for rotation * scale without a matrix inverse per vertex.
    vec3 s2 = max(vec3(dot(iModel[0].xyz, iModel[0].xyz), dot(iModel[1].xyz, iModel[1].xyz),
                       dot(iModel[2].xyz, iModel[2].xyz)), vec3(1e-12));
    vec3 n = normalize(mat3(iModel) * (aNormal / s2));
    float diffuse = max(dot(n, uLightDir), 0.0);
    // A little sky-over-ground in the ambient keeps shaded sides from looking flat.
    vec3 light = uAmbient * (0.8 + 0.2 * n.y) + uLightColor * diffuse;
    // w > 0 is unlit; w < 0 a metallic sheen: darker diffuse, a sharp highlight and a bright rim.
    float metal = max(-iEmission.w, 0.0);
    vec3 toEye = normalize(uEye - world.xyz);
    float highlight = pow(max(dot(n, normalize(uLightDir + toEye)), 0.0), 48.0);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    light = light * (1.0 - 0.35 * metal) + metal * (uLightColor * highlight * 2.5 + uAmbient * rim);
    light = mix(light, vec3(1.0), max(iEmission.w, 0.0));
#ifdef TEXTURED
    vColor = vec4(iColor.rgb * light, iColor.a);
    vec2 uv = aUv * iUv.xy + iUv.zw;
    gl_Position = uViewProj * world;
    vEmissionU = vec4(iEmission.rgb, uv.x);
    vVFog = vec2(uv.y, gl_Position.w * uFog.x + uFog.y);
#else
    vColor = vec4(iColor.rgb * light + iEmission.rgb, iColor.a);
    gl_Position = uViewProj * world;
    vFog = gl_Position.w * uFog.x + uFog.y;
#endif
}
)";

const char* kFragmentShader = R"(
in vec4 vColor;
#ifdef TEXTURED
in vec4 vEmissionU;
in vec2 vVFog;
uniform sampler2D uBase;
#else
in float vFog;
#endif
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(uBase, vec2(vEmissionU.w, vVFog.x));
    c.rgb += vEmissionU.rgb;
    float f = clamp(vVFog.y, 0.0, 1.0);
#else
    float f = clamp(vFog, 0.0, 1.0);
#endif
    fragColor = vec4(mix(c.rgb, uFogColor, f * f), c.a);
}
)";

// Round shapes switch to coarser meshes below these on-screen radii (pixels).
constexpr float kDetailPixels[kDetailLevels - 1] = {160.0f, 70.0f};
constexpr float kFogStart = 0.4f;  // fraction of the far clip where fog begins

bool IsRound(Shape s) {
    return s == Shape::Cylinder || s == Shape::Sphere;
}

const MaterialData& DefaultMaterial() {
    static const MaterialData m;
    return m;
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create(TextureCache& textures, std::string* error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(textures));
    std::string err;
    if (!r->Init(err)) {
        if (error) *error = err;
        return nullptr;
    }
    return r;
}

bool GlRenderer::BuildProgram(Program& p, bool textured, std::string& error) {
    std::string header = kGlslHeader;
    if (textured) header += "#define TEXTURED 1\n";
    p.program = LinkProgram(header + kVertexShader, header + kFragmentShader, error);
    if (!p.program.get()) return false;
    GLuint id = p.program.get();
    p.viewProj = glGetUniformLocation(id, "uViewProj");
    p.lightDir = glGetUniformLocation(id, "uLightDir");
    p.lightColor = glGetUniformLocation(id, "uLightColor");
    p.ambient = glGetUniformLocation(id, "uAmbient");
    p.fogColor = glGetUniformLocation(id, "uFogColor");
    p.fog = glGetUniformLocation(id, "uFog");
    p.eye = glGetUniformLocation(id, "uEye");
    glUseProgram(id);
    if (textured) glUniform1i(glGetUniformLocation(id, "uBase"), 0);
    glUseProgram(0);
    return true;
}

bool GlRenderer::Init(std::string& error) {
    if (!BuildProgram(plain_, false, error) || !BuildProgram(textured_, true, error)) return false;
    instanceBuffer_ = MakeBuffer();
    for (int s = 0; s < kShapeCount; ++s) {
        for (int detail = 0; detail < kDetailLevels; ++detail) {
            MeshData data = BuildMesh(static_cast<Shape>(s), detail);
            Upload(meshes_[static_cast<size_t>(s * kDetailLevels + detail)], data.vertices.data(),
                   data.vertices.size(), data.indices.data(), data.indices.size(),
                   GL_UNSIGNED_SHORT);
        }
    }
    glBindVertexArray(0);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while creating the renderer";
        return false;
    }
    return true;
}

void GlRenderer::Upload(Mesh& mesh, const MeshVertex* vertices, size_t vertexCount,
                        const void* indices, size_t indexCount, GLenum indexType) {
    mesh.vao = MakeVertexArray();
    mesh.vertices = MakeBuffer();
    mesh.indices = MakeBuffer();
    mesh.indexCount = static_cast<GLsizei>(indexCount);
    mesh.indexType = indexType;
    const size_t indexSize = indexType == GL_UNSIGNED_INT ? 4 : 2;
    glBindVertexArray(mesh.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(MeshVertex)),
                 vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * indexSize), indices,
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    for (GLuint loc = 3; loc <= 9; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
}

int GlRenderer::ModelMesh(const ModelPrimitive& primitive) {
    auto [it, added] = modelMeshNumbers_.try_emplace(&primitive, 0);
    if (added) {
        it->second = kShapeMeshes + static_cast<int>(modelMeshes_.size());
        Upload(modelMeshes_.emplace_back(), primitive.vertices.data(), primitive.vertices.size(),
               primitive.indices.data(), primitive.indices.size(), GL_UNSIGNED_INT);
    }
    return it->second;
}

void GlRenderer::Clear(const FrameData& frame, glm::ivec2 viewport) {
    const CameraData& cam = frame.camera;
    glViewport(0, 0, viewport.x, viewport.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::Draw(const FrameData& frame, glm::ivec2 viewport) {
    stats_ = {};
    Clear(frame, viewport);
    const CameraData& cam = frame.camera;
    if (!frame.hasCamera || viewport.x <= 0 || viewport.y <= 0) return;

    const float aspect = static_cast<float>(viewport.x) / static_cast<float>(viewport.y);
    const float tanHalf = std::tan(glm::radians(std::clamp(cam.fovDegrees, 1.0f, 179.0f)) * 0.5f);
    const float nearClip = std::max(cam.nearClip, 1e-4f);
    const float farClip = std::max(cam.farClip, nearClip * 1.01f);
    farClip_ = farClip;
    const glm::mat4 proj = glm::perspective(2.0f * std::atan(tanHalf), aspect, nearClip, farClip);
    const glm::mat4 viewProj = proj * cam.view;
    const Frustum frustum = Frustum::FromMatrix(viewProj);
    const glm::vec3 forward = -glm::vec3(cam.view[0][2], cam.view[1][2], cam.view[2][2]);
    // Pixel radius = radius / distance * pixelsPerUnitAtDistanceOne.
    const float pixelScale = static_cast<float>(viewport.y) * 0.5f / tanHalf;

    opaque_.clear();
    transparent_.clear();
    itemTexture_.resize(frame.items.size());
    itemMesh_.resize(frame.items.size());
    const MaterialData* lastMaterial = nullptr;
    GLuint lastTexture = 0;
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& item = frame.items[i];
        const glm::vec3& center = item.center;
        const float radius = item.radius;
        if (!frustum.SphereVisible(center, radius)) {
            ++stats_.culled;
            continue;
        }
        const MaterialData& mat = item.material ? *item.material : DefaultMaterial();
        if (&mat != lastMaterial) {
            lastTexture = mat.image ? textures_.Get(*mat.image).id
                          : mat.baseMap.empty()
                              ? 0
                              : textures_.Get(mat.baseMap, TextureCache::Wrap::Repeat).id;
            lastMaterial = &mat;
        }
        itemTexture_[i] = lastTexture;
        float depth = std::max(glm::dot(center - cam.position, forward), 0.0f);
        int detail = 0;
        if (!item.mesh && IsRound(item.shape)) {
            float pixels = radius * pixelScale / std::max(depth, 1e-3f);
            while (detail < kDetailLevels - 1 && pixels < kDetailPixels[detail]) ++detail;
        }
        itemMesh_[i] = item.mesh ? ModelMesh(*item.mesh)
                                 : static_cast<int>(item.shape) * kDetailLevels + detail;
        auto mesh = static_cast<uint64_t>(itemMesh_[i]);
        // Planes are mostly ground and floors, hidden behind everything else: drawn last among the
        // opaque groups, their covered pixels fail the depth test before shading.
        uint64_t last = !item.mesh && item.shape == Shape::Plane ? 1 : 0;
        // Opaque: group, then front to back inside a group so early depth rejects hidden pixels.
        // Transparent: strictly back to front.
        if (mat.color.a < 0.999f) {
            // Mesh and texture only break ties, so their bits may be cut short.
            uint64_t key = ~static_cast<uint64_t>(std::bit_cast<uint32_t>(depth)) << 32;
            transparent_.push_back(
                {(key & 0xFFFFFFFF00000000ull) | ((mesh & 0xFF) << 24) | (lastTexture & 0xFFFFFF),
                 static_cast<uint32_t>(i)});
        } else {
            // Batches split on exact mesh and texture, so cut-short bits cost batching, never
            // correctness.
            uint64_t key = (last << 63) | ((mesh & 0x7FFF) << 48) |
                           (static_cast<uint64_t>(lastTexture & 0xFFFF) << 32) |
                           std::bit_cast<uint32_t>(depth);
            opaque_.push_back({key, static_cast<uint32_t>(i)});
        }
    }
    auto byKey = [](const Entry& a, const Entry& b) { return a.key < b.key; };
    std::sort(opaque_.begin(), opaque_.end(), byKey);
    std::sort(transparent_.begin(), transparent_.end(), byKey);

    instances_.clear();
    auto build = [&](const std::vector<Entry>& entries, std::vector<Batch>& batches) {
        batches.clear();
        for (const Entry& e : entries) {
            const DrawItem& item = frame.items[e.item];
            const MaterialData& mat = item.material ? *item.material : DefaultMaterial();
            GLuint tex = itemTexture_[e.item];
            int mesh = itemMesh_[e.item];
            if (batches.empty() || batches.back().mesh != mesh || batches.back().texture != tex)
                batches.push_back({mesh, tex, static_cast<int>(instances_.size()), 0});
            ++batches.back().count;
            instances_.push_back(
                {item.model, mat.color,
                 glm::vec4(glm::vec3(mat.emission), mat.unlit ? 1.0f : -mat.metallic),
                 glm::vec4(mat.tiling, mat.offset)});
        }
    };
    build(opaque_, opaqueBatches_);
    build(transparent_, transparentBatches_);
    stats_.drawn = static_cast<int>(instances_.size());
    stats_.batches = static_cast<int>(opaqueBatches_.size() + transparentBatches_.size());
    if (instances_.empty()) return;

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    const size_t bytes = instances_.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // Orphan the old storage so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(cam.mirrored ? GL_CW : GL_CCW);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    DrawBatches(opaqueBatches_, frame, viewProj);
    if (!transparentBatches_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawBatches(transparentBatches_, frame, viewProj);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void GlRenderer::DrawBatches(const std::vector<Batch>& batches, const FrameData& frame,
                             const glm::mat4& viewProj) {
    const Program* current = nullptr;
    GLuint boundTexture = ~0u;
    for (const Batch& b : batches) {
        const Program* p = b.texture ? &textured_ : &plain_;
        if (p != current) {
            current = p;
            glUseProgram(p->program.get());
            const LightData& l = frame.light;
            glm::vec3 toLight = -l.direction;
            toLight = glm::length(toLight) > 1e-6f ? glm::normalize(toLight) : glm::vec3(0, 1, 0);
            glm::vec3 lightColor = l.color * l.intensity;
            const CameraData& cam = frame.camera;
            glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3fv(p->lightDir, 1, glm::value_ptr(toLight));
            glUniform3fv(p->lightColor, 1, glm::value_ptr(lightColor));
            glUniform3fv(p->ambient, 1, glm::value_ptr(l.ambient));
            glUniform3fv(p->eye, 1, glm::value_ptr(cam.position));
            glUniform3f(p->fogColor, cam.clearColor.r, cam.clearColor.g, cam.clearColor.b);
            // 0 at kFogStart * far, 1 at the far clip.
            float span = std::max(farClip_ * (1.0f - kFogStart), 1e-3f);
            glUniform2f(p->fog, 1.0f / span, -kFogStart * farClip_ / span);
        }
        if (b.texture && b.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            boundTexture = b.texture;
        }
        const Mesh& mesh = MeshAt(b.mesh);
        glBindVertexArray(mesh.vao.get());
        // GL 3.3 / ES 3.0 have no base-instance draw, so the instance attributes are re-pointed.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        const size_t base = static_cast<size_t>(b.first) * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + offsetof(Instance, model) +
                                                                c * sizeof(glm::vec4)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(Instance, color)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(Instance, emission)));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(Instance, uv)));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, mesh.indexType, nullptr, b.count);
    }
}

}  // namespace sc::render::gl
