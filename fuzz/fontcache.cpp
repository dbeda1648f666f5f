// The UI's font cache ($XDG_CACHE_HOME/stuntcity/ui-fonts.bin), read as the window reads it at
// start-up. A file that decodes must hold only what the atlas can take (pixels that fill it,
// coordinates on it), encode back to bytes that decode the same, and, put under the key of the
// real fonts, load into the UI's atlas and draw every character it names without fault.
#include "platform/render/gl/FontCache.h"

#include <imgui.h>

#include "fuzz/support/FuzzSupport.h"
#include "platform/render/gl/ImGuiPainter.h"
#include "platform/render/gl/TextureCache.h"

namespace {

using namespace sc;
using namespace sc::render::gl;

const std::string kRegular = STUNTCITY_FONTS "/DejaVuSans.ttf";
const std::string kBold = STUNTCITY_FONTS "/DejaVuSans-Bold.ttf";

// The key the real fonts are baked under, found once by baking them.
const std::string& RealKey() {
    static const std::string key = [] {
        const auto file = fuzz::ScratchDir() / "real-fonts.bin";
        TextureCache textures("");
        ImGuiPainter painter(textures);
        ImFontAtlas atlas;
        painter.LoadFonts(atlas, kRegular, kBold, file);
        BakedFonts baked;
        std::string error;
        if (!ReadFontCache(file, baked, error))
            fuzz::Fail("the real fonts did not cache: " + error);
        return baked.key;
    }();
    return key;
}

bool InUnit(float v) {
    return v >= 0 && v <= 1;
}

void AppendUtf8(std::string& out, unsigned c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string& key = RealKey();
    BakedFonts baked;
    std::string error;
    if (!DecodeFontCache(std::string_view(reinterpret_cast<const char*>(data), size), baked,
                         error)) {
        if (error.empty()) fuzz::Fail("a cache refused with no reason");
        return 0;
    }
    if (baked.width <= 0 || baked.height <= 0 ||
        baked.alpha.size() != static_cast<size_t>(baked.width) * static_cast<size_t>(baked.height))
        fuzz::Fail("pixels that do not fill the atlas");
    if (baked.fonts.empty()) fuzz::Fail("no font");
    for (const BakedFont& f : baked.fonts)
        for (const BakedGlyph& g : f.glyphs)
            if (!InUnit(g.u0) || !InUnit(g.v0) || !InUnit(g.u1) || !InUnit(g.v1) ||
                g.codepoint > IM_UNICODE_CODEPOINT_MAX)
                fuzz::Fail("a glyph off the atlas or past the widest character");
    const std::string bytes = EncodeFontCache(baked);
    BakedFonts again;
    if (!DecodeFontCache(bytes, again, error) || EncodeFontCache(again) != bytes)
        fuzz::Fail("a cache that does not read back as it was written");

    // As the window would use it: loaded into an atlas, every character drawn. One without the
    // atlas's baked lines would be baked over from the font files instead.
    if (baked.lineUvs.size() != (IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1) * 4) return 0;
    baked.key = key;
    const auto file = fuzz::ScratchDir() / "ui-fonts.bin";
    if (!WriteFontCache(file, baked, error)) fuzz::Fail("cannot write the cache: " + error);
    ImGuiContext* context = ImGui::CreateContext();
    {
        TextureCache textures("");
        ImGuiPainter painter(textures);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no settings file left in the working folder
        io.LogFilename = nullptr;
        painter.LoadFonts(*io.Fonts, kRegular, kBold, file);
        io.DisplaySize = ImVec2(640, 360);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
        ImGui::NewFrame();
        painter.Begin(ImGui::GetBackgroundDrawList());
        std::string text;
        for (const BakedFont& f : baked.fonts)
            for (size_t i = 0; i < f.glyphs.size() && i < 512; ++i)
                AppendUtf8(text, f.glyphs[i].codepoint == 0 ? ' ' : f.glyphs[i].codepoint);
        for (float px : {12.0f, 30.0f, 90.0f}) {
            painter.Text({0, 0, 640, 360}, text, px, {1, 1, 1, 1}, render::TextAlign::Center,
                         render::TextVAlign::Middle);
            painter.TextBold({0, 0, 640, 360}, text, px, {1, 1, 1, 1}, render::TextAlign::Left,
                             render::TextVAlign::Top);
            painter.MeasureText(text, px);
        }
        painter.End();
        ImGui::Render();
    }
    ImGui::DestroyContext(context);
    return 0;
}
