#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl/GlHandles.h"

struct ImDrawData;
struct ImDrawVert;

namespace sc::render::gl {

// A stretch of a command's triangles (`first` and `count` in indices) and whether it is blended.
struct UiSpan {
    unsigned first = 0, count = 0;
    bool blend = true;
};

// Splits a plain-colour command's triangles, in order, into stretches drawn without blending
// (every corner fully opaque, together at least `minArea` square pixels) and blended ones. The
// pixels come out the same either way: blending an opaque colour writes that colour. A software
// rasteriser then skips reading back what lies under the menu's big panels; small opaque
// pieces stay in the blended stretch around them, so a frame does not become many draws.
void SplitByOpacity(const ImDrawVert* vertices, const unsigned short* indices, unsigned count,
                    float minArea, std::vector<UiSpan>& out);

// Draws Dear ImGui's lists of triangles over the frame, blended where that shows, clipped per
// command. A command whose texture is kSolid is plain colour: it skips the texture fetch, which is
// most of what a software rasteriser spends on a flat panel (ImGui would sample its atlas's white
// pixel for it), and its big opaque stretches are drawn without blending (SplitByOpacity).
// Needs a current GL 3.3 (or ES 3.0) context.
class UiRenderer {
  public:
    static constexpr GLuint kSolid = 0;  // the texture of plain colour commands

    static std::unique_ptr<UiRenderer> Create(std::string* error);

    void Draw(const ImDrawData& data, glm::ivec2 framebuffer);

  private:
    UiRenderer() = default;
    bool Init(std::string& error);

    struct Program {
        GlProgram program;
        GLint projection = -1;
    };
    static bool Build(Program& p, bool textured, std::string& error);

    Program solid_, textured_;
    GlVertexArray vao_;
    GlBuffer vertices_, indices_;
    std::vector<UiSpan> spans_;
    bool splitOpaque_ = false;  // from the second frame on
};

}  // namespace sc::render::gl
