#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sc::render::gl {

// The UI's baked fonts as a file: the atlas's pixels and every glyph, so a start-up reads them in
// a few milliseconds instead of rasterising two faces at eight sizes. The file names what it was
// baked from (`key`); one baked from other fonts or settings, or damaged, is not used.
struct BakedGlyph {
    uint32_t codepoint = 0;
    bool visible = false, colored = false;
    float advanceX = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct BakedFont {
    uint8_t face = 0;   // 0 regular, 1 bold
    float bakedAt = 0;  // the size asked for, in pixels
    float fontSize = 0, ascent = 0, descent = 0;
    uint32_t fallbackChar = 0, ellipsisChar = 0, dotChar = 0;
    std::vector<BakedGlyph> glyphs;
};

struct BakedFonts {
    std::string key;
    int width = 0, height = 0;
    float whiteU = 0, whiteV = 0;
    std::vector<float> lineUvs;    // the atlas's baked anti-aliased lines, 4 floats each
    std::vector<uint8_t> alpha;    // width * height coverage values
    std::vector<BakedFont> fonts;  // in the order they were added to the atlas
};

// What a cache is baked from: the font files (path, size, modification time), the sizes and
// settings, and the UI library's version. A change to any of them gives another key.
std::string FontCacheKey(const std::vector<std::string>& fontFiles, std::string_view settings);

std::string EncodeFontCache(const BakedFonts& fonts);
// False with the reason when the bytes are not a sound cache; every count, size and coordinate
// is checked before it is used.
bool DecodeFontCache(std::string_view bytes, BakedFonts& out, std::string& error);

// Read and write a cache file. Writing goes through a temporary file and a rename, so a reader
// (another run starting at the same moment) never sees half a file.
bool ReadFontCache(const std::filesystem::path& file, BakedFonts& out, std::string& error);
bool WriteFontCache(const std::filesystem::path& file, const BakedFonts& fonts, std::string& error);

}  // namespace sc::render::gl
