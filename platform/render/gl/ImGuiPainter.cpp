/*
 * Draws shapes, images and text into an ImGui draw list, and prepares the fonts the text needs.
 * LoadFonts comes first: it fills regular_ and bold_, each a list of fonts by baked size, either
 * from a cache file or by rasterising the TTF files, and measuring and drawing later pick from
 * those lists. Begin takes the draw list, the drawing calls append to it, and End closes clips
 * left open and lets go of the list; without a list the drawing calls do nothing. Measuring needs
 * the fonts but no list.
 */
#include "platform/render/gl/ImGuiPainter.h"

#include <imgui.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/gl/FontCache.h"
#include "platform/render/gl/UiRenderer.h"

namespace sc::render::gl {
namespace {

// Latin-1, plus the dash, quotes, ellipsis, bullet, narrow no-break space (ICU's time format),
// euro sign, arrows and rating stars.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201E, 0x2022,
                                0x2022, 0x2026, 0x2026, 0x202F, 0x202F, 0x20AC, 0x20AC,
                                0x2190, 0x2193, 0x2605, 0x2606, 0};
// Keep these ascending: Pick takes the first size that is large enough. A new entry is baked for
// both faces and changes the cache key through BakeSettings.
constexpr float kBakedSizes[] = {13, 16, 20, 26, 34, 46, 62, 84};

ImU32 Color(glm::vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

ImTextureID Texture(GLuint id) {
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
}

// Plain colour drawn under the UI renderer's solid texture, so it is not sampled from the atlas.
struct Solid {
    // The texture stays pushed for the lifetime of the object, so shapes added in that scope use
    // it. Copying is disabled because a copy would pop a second time.
    explicit Solid(ImDrawList& list) : list_(list) {
        list_.PushTextureID(Texture(UiRenderer::kSolid));
    }
    ~Solid() { list_.PopTextureID(); }
    Solid(const Solid&) = delete;
    Solid& operator=(const Solid&) = delete;

  private:
    ImDrawList& list_;
};

// Everything the atlas is baked from besides the font files: a change here gives another cache.
std::string BakeSettings() {
    std::string s = std::string("imgui ") + IMGUI_VERSION + " sizes";
    for (float size : kBakedSizes) s += " " + std::to_string(size);
    s += " ranges";
    for (const ImWchar* r = kGlyphRanges; *r; ++r) s += " " + std::to_string(*r);
    // Written by hand to match the ImFontConfig values in LoadFonts. Changing those without
    // changing this text would leave the key the same, and an old cache would still be accepted.
    return s + " oversample 2<24 snap";
}

}  // namespace

void ImGuiPainter::LoadFonts(ImFontAtlas& atlas, const std::string& regularTtf,
                             const std::string& boldTtf, const std::filesystem::path& cacheFile) {
    std::error_code ec;
    // With either file missing the cache is neither read nor written, so a bake that had to fall
    // back on another font is not kept for later starts.
    const bool files =
        std::filesystem::exists(regularTtf, ec) && std::filesystem::exists(boldTtf, ec);
    const std::string key = FontCacheKey({regularTtf, boldTtf}, BakeSettings());
    if (files && !cacheFile.empty() && LoadCached(atlas, cacheFile, key)) return;
    auto load = [&](const std::string& file, Face& face) {
        if (!std::filesystem::exists(file, ec)) {
            Log::Warning("font not found: " + file);
            return;
        }
        for (float size : kBakedSizes) {
            ImFontConfig cfg;
            // Horizontal oversampling only pays off for small sizes; big ones are sharp anyway.
            cfg.OversampleH = size < 24 ? 2 : 1;
            cfg.OversampleV = 1;
            cfg.PixelSnapH = true;
            // ImGui keeps the pointer to kGlyphRanges until the atlas is built, so the array has
            // to outlive this function. Sizes are appended in baking order, which keeps the face
            // ascending for Pick.
            if (ImFont* f = atlas.AddFontFromFileTTF(file.c_str(), size, &cfg, kGlyphRanges))
                face.sizes.emplace_back(size, f);
        }
    };
    // Regular goes first because ImGui takes the first font in the atlas as its default.
    load(regularTtf, regular_);
    load(boldTtf, bold_);
    // ImGui's built-in font is entered as the one size of the face, so Pick returns it for
    // whatever size is asked and the text is scaled from there.
    if (regular_.sizes.empty()) regular_.sizes.emplace_back(13.0f, atlas.AddFontDefault());
    if (bold_.sizes.empty()) bold_ = regular_;
    atlas.Build();
    if (files && !cacheFile.empty()) SaveCache(atlas, cacheFile, key);
}

// The checks come before atlas.Clear, so a false return leaves the atlas and the faces as they
// were and LoadFonts can go on to bake.
bool ImGuiPainter::LoadCached(ImFontAtlas& atlas, const std::filesystem::path& file,
                              const std::string& key) {
    BakedFonts baked;
    std::string error;
    if (!ReadFontCache(file, baked, error)) {
        std::error_code ec;
        if (std::filesystem::exists(file, ec))
            Log::Info("font cache " + file.string() + " not used: " + error + "; baking anew");
        return false;
    }
    if (baked.key != key) return false;  // other fonts or settings: baked anew over it
    // ImGui keeps one UV rectangle for each line width from 0 to the maximum, hence the + 1; a
    // maximum of 63 would mean 64 entries and 256 floats.
    const auto lines = static_cast<size_t>(IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1);
    if (baked.lineUvs.size() != lines * 4) return false;
    atlas.Clear();
    atlas.TexWidth = baked.width;
    atlas.TexHeight = baked.height;
    atlas.TexUvScale =
        ImVec2(1.0f / static_cast<float>(baked.width), 1.0f / static_cast<float>(baked.height));
    atlas.TexUvWhitePixel = ImVec2(baked.whiteU, baked.whiteV);
    for (size_t i = 0; i < lines; ++i)
        atlas.TexUvLines[i] = ImVec4(baked.lineUvs[i * 4], baked.lineUvs[i * 4 + 1],
                                     baked.lineUvs[i * 4 + 2], baked.lineUvs[i * 4 + 3]);
    // The atlas frees its pixels and fonts through ImGui's allocator, so they are made with
    // IM_ALLOC and IM_NEW rather than malloc or new.
    atlas.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(baked.alpha.size()));
    std::memcpy(atlas.TexPixelsAlpha8, baked.alpha.data(), baked.alpha.size());
    for (const BakedFont& b : baked.fonts) {
        ImFont* f = IM_NEW(ImFont);
        f->ContainerAtlas = &atlas;
        f->FontSize = b.fontSize;
        f->Ascent = b.ascent;
        f->Descent = b.descent;
        f->FallbackChar = static_cast<ImWchar>(b.fallbackChar);
        f->EllipsisChar = static_cast<ImWchar>(b.ellipsisChar);
        f->DotChar = static_cast<ImWchar>(b.dotChar);
        f->Glyphs.resize(static_cast<int>(b.glyphs.size()));
        for (size_t i = 0; i < b.glyphs.size(); ++i) {
            const BakedGlyph& g = b.glyphs[i];
            ImFontGlyph& out = f->Glyphs[static_cast<int>(i)];
            out.Codepoint = g.codepoint;
            out.Visible = g.visible;
            out.Colored = g.colored;
            out.AdvanceX = g.advanceX;
            out.X0 = g.x0, out.Y0 = g.y0, out.X1 = g.x1, out.Y1 = g.y1;
            out.U0 = g.u0, out.V0 = g.v0, out.U1 = g.u1, out.V1 = g.v1;
        }
        // Indexes the glyphs by codepoint, so it has to follow the loop that fills them.
        f->BuildLookupTable();
        atlas.Fonts.push_back(f);
        (b.face == 0 ? regular_ : bold_).sizes.emplace_back(b.bakedAt, f);
    }
    // Marks the atlas as built, which ImGui checks before it uses the fonts.
    atlas.TexReady = true;
    if (regular_.sizes.empty()) regular_ = bold_;
    if (bold_.sizes.empty()) bold_ = regular_;
    return true;
}

// Stores field by field what LoadCached puts back, so a value added to one has to be added to the
// other and to the baked structures. It runs after Build, which produces the pixels, metrics and
// UVs read here.
void ImGuiPainter::SaveCache(ImFontAtlas& atlas, const std::filesystem::path& file,
                             const std::string& key) {
    if (!atlas.TexPixelsAlpha8) return;
    BakedFonts baked;
    baked.key = key;
    baked.width = atlas.TexWidth;
    baked.height = atlas.TexHeight;
    baked.whiteU = atlas.TexUvWhitePixel.x;
    baked.whiteV = atlas.TexUvWhitePixel.y;
    for (const ImVec4& l : atlas.TexUvLines)
        baked.lineUvs.insert(baked.lineUvs.end(), {l.x, l.y, l.z, l.w});
    baked.alpha.assign(atlas.TexPixelsAlpha8,
                       atlas.TexPixelsAlpha8 + static_cast<size_t>(atlas.TexWidth) *
                                                   static_cast<size_t>(atlas.TexHeight));
    for (const Face* face : {&regular_, &bold_})
        for (const auto& [size, font] : face->sizes) {
            BakedFont b;
            b.face = face == &regular_ ? 0 : 1;
            b.bakedAt = size;
            b.fontSize = font->FontSize;
            b.ascent = font->Ascent;
            b.descent = font->Descent;
            b.fallbackChar = font->FallbackChar;
            b.ellipsisChar = font->EllipsisChar;
            b.dotChar = font->DotChar;
            for (const ImFontGlyph& g : font->Glyphs)
                b.glyphs.push_back({g.Codepoint, g.Visible != 0, g.Colored != 0, g.AdvanceX, g.X0,
                                    g.Y0, g.X1, g.Y1, g.U0, g.V0, g.U1, g.V1});
            baked.fonts.push_back(std::move(b));
        }
    // In the atlas's order (regular sizes, then bold), so the default font stays the first.
    std::string error;
    if (!WriteFontCache(file, baked, error)) Log::Warning("font cache not kept: " + error);
}

// With the sizes baked here, 18 gives the 20 pixel font, 16 gives 16 exactly, and 100 gives 84,
// which is then magnified. The list must not be empty, since back() would have nothing to return;
// Measure and DrawText check that first.
ImFont* ImGuiPainter::Face::Pick(float size) const {
    for (const auto& [baked, font] : sizes)
        if (baked >= size) return font;
    return sizes.back().second;
}

void ImGuiPainter::Begin(ImDrawList* list) {
    list_ = list;
    clipDepth_ = 0;
}

// The clips go first, because PopClip does nothing once list_ is null.
void ImGuiPainter::End() {
    while (clipDepth_ > 0) PopClip();
    list_ = nullptr;
}

void ImGuiPainter::FillRect(const Rect& r, glm::vec4 color, float rounding) {
    if (!list_ || color.a <= 0) return;
    Solid solid(*list_);
    list_->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), Color(color), rounding);
}

void ImGuiPainter::FrameRect(const Rect& r, glm::vec4 color, float thickness, float rounding) {
    if (!list_ || color.a <= 0) return;
    // ImGui strokes on the edge; inset by half the thickness so the frame stays inside the rect.
    float h = thickness * 0.5f;
    list_->AddRect(ImVec2(r.x + h, r.y + h), ImVec2(r.x + r.w - h, r.y + r.h - h), Color(color),
                   rounding, 0, thickness);
}

void ImGuiPainter::Line(glm::vec2 a, glm::vec2 b, glm::vec4 color, float thickness) {
    // Written as !(thickness > 0) so that NaN is turned away along with zero and negative widths.
    if (!list_ || color.a <= 0 || !(thickness > 0)) return;
    // Not plain colour, as FrameRect: a whole-pixel stroke samples the atlas's baked lines.
    list_->AddLine(ImVec2(a.x, a.y), ImVec2(b.x, b.y), Color(color), thickness);
}

void ImGuiPainter::FillConvex(const glm::vec2* points, int count, glm::vec4 color) {
    if (!list_ || color.a <= 0 || count < 3) return;
    // ImGui's anti-aliased fringe wants the points clockwise on the screen.
    float area = 0;
    // Shoelace sum, twice the signed area. With y pointing down it is positive for clockwise
    // points: (0,0), (10,0), (10,10) gives 0 + 100 + 0 = 100. A negative sum makes the loop below
    // walk the points backwards.
    for (int i = 0; i < count; ++i) {
        const glm::vec2 p = points[i], q = points[(i + 1) % count];
        area += p.x * q.y - q.x * p.y;
    }
    Solid solid(*list_);
    list_->PathClear();
    for (int i = 0; i < count; ++i) {
        const glm::vec2 p = points[area >= 0 ? i : count - 1 - i];
        list_->PathLineTo(ImVec2(p.x, p.y));
    }
    list_->PathFillConvex(Color(color));
}

void ImGuiPainter::Image(const Rect& r, const std::string& texture, glm::vec4 tint, glm::vec2 uv0,
                         glm::vec2 uv1) {
    if (!list_ || tint.a <= 0) return;
    GLuint id = texture.empty() ? 0 : textures_.Get(texture, TextureCache::Wrap::Clamp).id;
    // Without a texture the tint is drawn as a plain rectangle; FillRect pushes the solid texture
    // itself.
    if (id == 0) {
        FillRect(r, tint);
        return;
    }
    list_->AddImage(Texture(id), ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h),
                    ImVec2(uv0.x, uv0.y), ImVec2(uv1.x, uv1.y), Color(tint));
}

void ImGuiPainter::ImageRotated(const Rect& r, const std::string& texture, glm::vec4 tint,
                                float degrees) {
    if (!list_ || tint.a <= 0) return;
    GLuint id = texture.empty() ? 0 : textures_.Get(texture, TextureCache::Wrap::Clamp).id;
    float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    ImVec2 centre(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    // Turns an offset from the centre. As y grows downwards, positive degrees turn clockwise: at
    // 90 degrees the top-left corner (-50, -20) of a 100 by 40 rect moves to (20, -50).
    auto corner = [&](float x, float y) {
        return ImVec2(centre.x + x * c - y * s, centre.y + x * s + y * c);
    };
    float hw = r.w * 0.5f, hh = r.h * 0.5f;
    ImVec2 p[4] = {corner(-hw, -hh), corner(hw, -hh), corner(hw, hh), corner(-hw, hh)};
    if (id == 0) {
        Solid solid(*list_);
        list_->AddQuadFilled(p[0], p[1], p[2], p[3], Color(tint));
        return;
    }
    list_->AddImageQuad(Texture(id), p[0], p[1], p[2], p[3], ImVec2(0, 0), ImVec2(1, 0),
                        ImVec2(1, 1), ImVec2(0, 1), Color(tint));
}

glm::vec2 ImGuiPainter::Measure(const Face& face, const std::string& utf8, float size) const {
    if (face.sizes.empty() || utf8.empty()) return {0, 0};
    ImFont* font = face.Pick(size);
    // FLT_MAX and 0 mean no width limit and no wrapping. The font is picked as in DrawText, so
    // measured and drawn line widths agree.
    ImVec2 s = font->CalcTextSizeA(size, FLT_MAX, 0.0f, utf8.c_str(), utf8.c_str() + utf8.size());
    return {s.x, s.y};
}

// Text is split at newlines and each line is aligned across the rect by itself, while the block as
// a whole is aligned vertically. Nothing here wraps the text or clips it to the rect.
void ImGuiPainter::DrawText(const Face& face, const Rect& r, const std::string& utf8, float size,
                            glm::vec4 color, TextAlign align, TextVAlign valign) {
    if (!list_ || face.sizes.empty() || utf8.empty() || color.a <= 0 || size <= 0) return;
    ImFont* font = face.Pick(size);
    const char* begin = utf8.c_str();
    const char* end = begin + utf8.size();
    int lines = 1;
    for (const char* c = begin; c < end; ++c) lines += *c == '\n';
    // The line height is the font size. Two lines at size 20 make 40, so in a rect 100 high Middle
    // starts 30 below its top.
    float total = size * static_cast<float>(lines);
    float y = valign == TextVAlign::Top      ? r.y
              : valign == TextVAlign::Middle ? r.y + (r.h - total) * 0.5f
                                             : r.y + r.h - total;
    ImU32 col = Color(color);
    // The test is <= because a text ending in a newline has an empty last line starting at end.
    // After the last line, stop + 1 lies beyond end and the loop stops.
    for (const char* line = begin; line <= end;) {
        const char* stop = line;
        while (stop < end && *stop != '\n') ++stop;
        if (stop > line) {
            float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, line, stop).x;
            float x = align == TextAlign::Left     ? r.x
                      : align == TextAlign::Center ? r.x + (r.w - w) * 0.5f
                                                   : r.x + r.w - w;
            // Whole pixels keep glyph edges crisp.
            list_->AddText(font, size, ImVec2(std::round(x), std::round(y)), col, line, stop);
        }
        y += size;
        line = stop + 1;
    }
}

void ImGuiPainter::Text(const Rect& r, const std::string& utf8, float size, glm::vec4 color,
                        TextAlign align, TextVAlign valign) {
    DrawText(regular_, r, utf8, size, color, align, valign);
}
void ImGuiPainter::TextBold(const Rect& r, const std::string& utf8, float size, glm::vec4 color,
                            TextAlign align, TextVAlign valign) {
    DrawText(bold_, r, utf8, size, color, align, valign);
}
glm::vec2 ImGuiPainter::MeasureText(const std::string& utf8, float size) {
    return Measure(regular_, utf8, size);
}
glm::vec2 ImGuiPainter::MeasureTextBold(const std::string& utf8, float size) {
    return Measure(bold_, utf8, size);
}

bool ImGuiPainter::Opaque(const std::string& texture) {
    const TextureInfo& t = textures_.Get(texture, TextureCache::Wrap::Clamp);
    return t.id != 0 && t.opaque;
}

void ImGuiPainter::PushClip(const Rect& r) {
    if (!list_) return;
    // The last argument intersects the new clip with the current one, so a nested clip can shrink
    // the visible area but not extend it.
    list_->PushClipRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), true);
    ++clipDepth_;
}

void ImGuiPainter::PopClip() {
    // An unbalanced pop would take ImGui's own clip rect off the stack.
    if (!list_ || clipDepth_ == 0) return;
    list_->PopClipRect();
    --clipDepth_;
}

}  // namespace sc::render::gl
