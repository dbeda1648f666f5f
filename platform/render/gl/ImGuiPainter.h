#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/render/gl/TextureCache.h"

struct ImDrawList;
struct ImFont;
struct ImFontAtlas;

namespace sc::render::gl {

// UiPainter over one ImGui draw list (the background list, so debug windows stay on top).
// Fonts are baked at several pixel sizes; text uses the nearest baked size at or above the one
// asked for, so it is never magnified much.
class ImGuiPainter final : public UiPainter {
  public:
    explicit ImGuiPainter(TextureCache& textures) : textures_(textures) {}

    // Puts the fonts in the atlas, built: read from `cacheFile` when it holds these fonts baked
    // with these settings, else rasterised and written there for the next start (an empty path
    // keeps no cache). Falls back to ImGui's own font when a file is missing.
    void LoadFonts(ImFontAtlas& atlas, const std::string& regularTtf, const std::string& boldTtf,
                   const std::filesystem::path& cacheFile = {});

    // Between ImGui::NewFrame and ImGui::Render.
    void Begin(ImDrawList* list);
    void End();

    void FillRect(const Rect& r, glm::vec4 color, float rounding = 0.0f) override;
    void FrameRect(const Rect& r, glm::vec4 color, float thickness, float rounding = 0.0f) override;
    void Image(const Rect& r, const std::string& texture, glm::vec4 tint, glm::vec2 uv0 = {0, 0},
               glm::vec2 uv1 = {1, 1}) override;
    void ImageRotated(const Rect& r, const std::string& texture, glm::vec4 tint,
                      float degrees) override;
    void Line(glm::vec2 a, glm::vec2 b, glm::vec4 color, float thickness) override;
    void FillConvex(const glm::vec2* points, int count, glm::vec4 color) override;
    void Text(const Rect& r, const std::string& utf8, float size, glm::vec4 color, TextAlign align,
              TextVAlign valign) override;
    glm::vec2 MeasureText(const std::string& utf8, float size) override;
    void TextBold(const Rect& r, const std::string& utf8, float size, glm::vec4 color,
                  TextAlign align, TextVAlign valign) override;
    glm::vec2 MeasureTextBold(const std::string& utf8, float size) override;
    bool Opaque(const std::string& texture) override;
    void PushClip(const Rect& r) override;
    void PopClip() override;

  private:
    struct Face {
        std::vector<std::pair<float, ImFont*>> sizes;  // ascending
        ImFont* Pick(float size) const;
    };
    bool LoadCached(ImFontAtlas& atlas, const std::filesystem::path& file, const std::string& key);
    void SaveCache(ImFontAtlas& atlas, const std::filesystem::path& file, const std::string& key);
    void DrawText(const Face& face, const Rect& r, const std::string& utf8, float size,
                  glm::vec4 color, TextAlign align, TextVAlign valign);
    glm::vec2 Measure(const Face& face, const std::string& utf8, float size) const;

    TextureCache& textures_;
    ImDrawList* list_ = nullptr;
    int clipDepth_ = 0;
    Face regular_, bold_;
};

}  // namespace sc::render::gl
