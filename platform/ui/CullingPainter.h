#pragma once
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace sc {

// Stands in front of a painter for one frame of UI: records what is drawn, then (Flush) hands it
// on in the same order without what later opaque rectangles hide. A drawing wholly under one goes;
// a plain rectangle or picture partly under one is cut to what shows. A software rasteriser pays
// for every layer of pixels, seen or not, and a full-screen menu is several layers deep.
class CullingPainter final : public render::UiPainter {
  public:
    explicit CullingPainter(render::UiPainter& out) : out_(out) {}

    void FillRect(const render::Rect& r, glm::vec4 color, float rounding = 0.0f) override;
    void FrameRect(const render::Rect& r, glm::vec4 color, float thickness,
                   float rounding = 0.0f) override;
    void Image(const render::Rect& r, const std::string& texture, glm::vec4 tint,
               glm::vec2 uv0 = {0, 0}, glm::vec2 uv1 = {1, 1}) override;
    void ImageRotated(const render::Rect& r, const std::string& texture, glm::vec4 tint,
                      float degrees) override;
    void Line(glm::vec2 a, glm::vec2 b, glm::vec4 color, float thickness) override;
    void FillConvex(const glm::vec2* points, int count, glm::vec4 color) override;
    void Text(const render::Rect& r, const std::string& utf8, float size, glm::vec4 color,
              render::TextAlign align, render::TextVAlign valign) override;
    void TextBold(const render::Rect& r, const std::string& utf8, float size, glm::vec4 color,
                  render::TextAlign align, render::TextVAlign valign) override;
    glm::vec2 MeasureText(const std::string& utf8, float size) override {
        return out_.MeasureText(utf8, size);
    }
    glm::vec2 MeasureTextBold(const std::string& utf8, float size) override {
        return out_.MeasureTextBold(utf8, size);
    }
    bool Opaque(const std::string& texture) override { return out_.Opaque(texture); }
    void PushClip(const render::Rect& r) override;
    void PopClip() override;

    // Draws what was recorded onto the painter behind; returns the share of the recorded area
    // that was left out (0..1).
    float Flush();

  private:
    enum class Kind { Fill, Frame, Image, Rotated, Line, Convex, Text, Bold, PushClip, PopClip };
    struct Op {
        Kind kind;
        render::Rect rect;
        glm::vec4 color{1};
        float a = 0, b = 0;             // rounding and thickness; size; degrees
        std::string text;               // the texture or the text
        glm::vec2 uv0{0}, uv1{1};       // a line's ends
        std::vector<glm::vec2> points;  // a polygon's
        render::TextAlign align = render::TextAlign::Left;
        render::TextVAlign valign = render::TextVAlign::Top;
        render::Rect clip;       // where it can show
        render::Rect coverClip;  // where it surely paints
        render::Rect bounds;     // what it may touch, clip included
        bool occluder = false;   // hides what is under `cover` completely
        render::Rect cover;
        bool cuttable = false;  // a plain rectangle or an unturned picture
    };
    Op& Add(Kind kind, const render::Rect& r);
    void Replay(const Op& op, const render::Rect& piece);

    render::UiPainter& out_;
    std::vector<Op> ops_;
    std::vector<render::Rect> clips_;
};

}  // namespace sc
