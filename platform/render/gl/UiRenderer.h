#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/render/gl/GlHandles.h"

struct ImDrawData;

namespace sc::render::gl {

// Draws Dear ImGui's lists of triangles over the frame, blended, clipped per command. A command
// whose texture is kSolid is plain colour: it skips the texture fetch, which is most of what a
// software rasteriser spends on a flat panel (ImGui would sample its atlas's white pixel for it).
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
};

}  // namespace sc::render::gl
