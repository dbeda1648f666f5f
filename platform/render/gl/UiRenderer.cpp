/*
 * Turns Dear ImGui's draw lists into GL draw calls through two variants of one shader pair, a
 * plain-colour one and a textured one. Setup compiles both and makes one vertex array with a
 * vertex and an index buffer, which every list then refills in turn. While drawing, the program,
 * texture, attribute offsets and blend state last set are remembered, so GL is called only on a
 * change. Plain-colour commands can first be cut into opaque and blended spans, which are issued
 * in their original order because later triangles paint over earlier ones. Drawing needs a
 * renderer whose setup succeeded.
 */
#include "platform/render/gl/UiRenderer.h"

#include <imgui.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace sc::render::gl {
namespace {

// Kept within what GLSL ES 3.00 offers, like the 3D shaders.
const char* kVertexShader = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    vColor = aColor;
#ifdef TEXTURED
    vUv = aUv;
#endif
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

// The `TEXTURED` branches here must match those in the vertex shader: `vUv` has to be written by
// one stage and read by the other in the same variant.
const char* kFragmentShader = R"(
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    fragColor = vColor * texture(uTexture, vUv);
#else
    fragColor = vColor;
#endif
}
)";

// Texture ids travel through ImGui as pointer-sized values holding a GL name, so the cast goes by
// way of `intptr_t`. A null id becomes 0, which is `kSolid`.
GLuint TextureOf(ImTextureID id) {
    return static_cast<GLuint>(reinterpret_cast<intptr_t>(id));
}

// Draw passes GL_UNSIGNED_SHORT and SplitByOpacity reads `unsigned short`, so an ImGui built with
// 32-bit indices must fail to compile here.
static_assert(sizeof(ImDrawIdx) == sizeof(unsigned short), "16-bit UI indices");

// Square pixels a plain-colour stretch must cover before it is worth a draw of its own.
constexpr float kUnblendedArea = 64 * 64;

}  // namespace

// Walks the triangles once, growing the last span or starting a new one when opacity changes.
// Spans stay in order, cover the whole triangles without gaps, and alternate between opaque and
// blended. With 6 blended indices, 6 from a small opaque quad and 3 blended, the spans {0,6} and
// {6,6} merge into {0,12} when the quad ends, and the last triangle makes it {0,15}.
void SplitByOpacity(const ImDrawVert* vertices, const unsigned short* indices, unsigned count,
                    float minArea, std::vector<UiSpan>& out) {
    out.clear();
    float area = 0;  // of the opaque run at the back
    // Ends the opaque run at the back: one too small for a draw of its own is blended, together
    // with the blended run before it.
    auto endOpaque = [&] {
        if (out.empty() || out.back().blend) return;
        if (area < minArea) {
            out.back().blend = true;
            // An opaque run is only started at the front or after a blended span, so the span
            // before it is blended and can take its indices. With nothing before it, the run just
            // turns blended and the next blended triangle extends it.
            if (out.size() > 1) {
                out[out.size() - 2].count += out.back().count;
                out.pop_back();
            }
        }
        area = 0;
    };
    for (unsigned i = 0; i + 2 < count; i += 3) {
        const ImDrawVert& a = vertices[indices[i]];
        const ImDrawVert& b = vertices[indices[i + 1]];
        const ImDrawVert& c = vertices[indices[i + 2]];
        // ANDing the three colours leaves alpha at 0xFF only if all three corners have it: 0xFF &
        // 0xFF & 0xFE gives 0xFE, which counts as blended.
        if ((((a.col & b.col & c.col) >> IM_COL32_A_SHIFT) & 0xFF) == 0xFF) {
            if (out.empty() || out.back().blend) out.push_back({i, 0, false});
            // Half the cross product of two edges, made positive because the winding may go either
            // way. A 100x100 panel adds 5000 twice and passes a 4096 limit; a 10x10 icon adds up
            // to 100 and does not.
            area += std::fabs((b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) -
                              (c.pos.x - a.pos.x) * (b.pos.y - a.pos.y)) *
                    0.5f;
        } else {
            endOpaque();
            if (out.empty() || !out.back().blend) out.push_back({i, 0, true});
        }
        out.back().count += 3;
    }
    // The last run has no blended triangle after it to close it, so it is measured here.
    endOpaque();
}

// Returns null on failure, with the reason in `error` if the caller gave one. The constructor is
// private, so `std::make_unique` could not be used here.
std::unique_ptr<UiRenderer> UiRenderer::Create(std::string* error) {
    std::unique_ptr<UiRenderer> r(new UiRenderer());
    std::string err;
    if (!r->Init(err)) {
        if (error) *error = err;
        return nullptr;
    }
    return r;
}

// The define goes between the common header and the shader text, so the `#ifdef`s in both stages
// see it. The sampler uniform is set once to unit 0, the unit Draw activates, and stays with the
// program.
bool UiRenderer::Build(Program& p, bool textured, std::string& error) {
    std::string header = kGlslHeader;
    if (textured) header += "#define TEXTURED 1\n";
    p.program = LinkProgram(header + kVertexShader, header + kFragmentShader, error);
    if (!p.program.get()) return false;
    p.projection = glGetUniformLocation(p.program.get(), "uProjection");
    if (textured) {
        glUseProgram(p.program.get());
        glUniform1i(glGetUniformLocation(p.program.get(), "uTexture"), 0);
        glUseProgram(0);
    }
    return true;
}

// The element buffer binding belongs to the vertex array, so binding that array in Draw brings the
// index buffer back. The GL_ARRAY_BUFFER binding does not, which is why Draw binds the vertex
// buffer itself.
bool UiRenderer::Init(std::string& error) {
    if (!Build(solid_, false, error) || !Build(textured_, true, error)) return false;
    vao_ = MakeVertexArray();
    vertices_ = MakeBuffer();
    indices_ = MakeBuffer();
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.get());
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glBindVertexArray(0);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while creating the UI renderer";
        return false;
    }
    return true;
}

// Sets the GL state it depends on, and at the end unbinds its objects and turns scissoring and
// blending off. Culling and depth testing stay disabled and the viewport stays changed, so a later
// pass must set its own. An empty framebuffer or display returns early, which also keeps the
// divisions below from meeting zero.
void UiRenderer::Draw(const ImDrawData& data, glm::ivec2 framebuffer) {
    if (framebuffer.x <= 0 || framebuffer.y <= 0 || data.DisplaySize.x <= 0 ||
        data.DisplaySize.y <= 0)
        return;
    glViewport(0, 0, framebuffer.x, framebuffer.y);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);

    // Window pixels to clip space, y down.
    const float l = data.DisplayPos.x, r = l + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = t + data.DisplaySize.y;
    // Column-major, as GL wants it. For a 600-high display at 0, y = 0 maps to 1 (top) and y = 600
    // to -2 + 1 = -1 (bottom).
    const float projection[16] = {2 / (r - l), 0, 0, 0,  0, 2 / (t - b),       0,
                                  0,           0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t),
                                  0,           1};
    for (const Program* p : {&solid_, &textured_}) {
        glUseProgram(p->program.get());
        glUniformMatrix4fv(p->projection, 1, GL_FALSE, projection);
    }
    const ImVec2 scale(static_cast<float>(framebuffer.x) / data.DisplaySize.x,
                       static_cast<float>(framebuffer.y) / data.DisplaySize.y);

    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
    const Program* current = nullptr;
    GLuint bound = ~0u;
    // Must agree with the glEnable(GL_BLEND) above, since GL is only told when a span differs from
    // this.
    bool blending = true;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.VtxBuffer.Size) *
                         static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.IdxBuffer.Size) *
                         static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list.IdxBuffer.Data, GL_STREAM_DRAW);
        unsigned int pointedAt = ~0u;
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(&list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - data.DisplayPos.x) * scale.x;
            const float y0 = (cmd.ClipRect.y - data.DisplayPos.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - data.DisplayPos.x) * scale.x;
            const float y1 = (cmd.ClipRect.w - data.DisplayPos.y) * scale.y;
            if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
            // GL counts scissor rows from the bottom, so y is flipped. With an 800x600 display on
            // a 1600x1200 framebuffer, the clip (10,20)-(110,70) becomes (20,40)-(220,140), so the
            // box starts at (20, 1060) and is 200x100.
            glScissor(static_cast<GLint>(x0),
                      static_cast<GLint>(static_cast<float>(framebuffer.y) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            const GLuint texture = TextureOf(cmd.GetTexID());
            const Program* p = texture == kSolid ? &solid_ : &textured_;
            if (p != current) {
                glUseProgram(p->program.get());
                current = p;
            }
            if (texture != kSolid && texture != bound) {
                glBindTexture(GL_TEXTURE_2D, texture);
                bound = texture;
            }
            // ES 3.0 has no base-vertex draw: the attributes are pointed at the command's vertices.
            if (cmd.VtxOffset != pointedAt) {
                pointedAt = cmd.VtxOffset;
                const size_t base = static_cast<size_t>(cmd.VtxOffset) * sizeof(ImDrawVert);
                const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
                glVertexAttribPointer(
                    0, 2, GL_FLOAT, GL_FALSE, stride,
                    reinterpret_cast<const void*>(base + offsetof(ImDrawVert, pos)));
                glVertexAttribPointer(
                    1, 2, GL_FLOAT, GL_FALSE, stride,
                    reinterpret_cast<const void*>(base + offsetof(ImDrawVert, uv)));
                glVertexAttribPointer(
                    2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                    reinterpret_cast<const void*>(base + offsetof(ImDrawVert, col)));
            }
            // The vertex pointer is moved by `VtxOffset` because a command's indices count from
            // there. Span starts are relative to the command, so the draw below adds `IdxOffset`.
            spans_.clear();
            if (texture == kSolid && splitOpaque_)
                SplitByOpacity(list.VtxBuffer.Data + cmd.VtxOffset,
                               list.IdxBuffer.Data + cmd.IdxOffset, cmd.ElemCount, kUnblendedArea,
                               spans_);
            else
                spans_.push_back({0, cmd.ElemCount, true});
            for (const UiSpan& span : spans_) {
                if (span.blend != blending) {
                    blending = span.blend;
                    if (blending)
                        glEnable(GL_BLEND);
                    else
                        glDisable(GL_BLEND);
                }
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(span.count), GL_UNSIGNED_SHORT,
                               reinterpret_cast<const void*>((cmd.IdxOffset + span.first) *
                                                             sizeof(ImDrawIdx)));
            }
        }
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // Unblended drawing is another program for the rasteriser to compile at its first use (10-20
    // ms on a software one), kept off the first frame so that frame shows sooner.
    splitOpaque_ = true;
}

}  // namespace sc::render::gl
