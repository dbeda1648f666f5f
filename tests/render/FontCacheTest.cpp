/*
 * Encodes a small hand-made set of baked fonts to bytes, decodes them again and checks both what
 * survives and what is refused. Small supplies the sound input to each test: one test sends it
 * through unchanged, one damages the encoded bytes, and one spoils the fields before encoding. The
 * last two expect DecodeFontCache to return false with a telling reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/gl/FontCache.h"

namespace sc::render::gl {
namespace {

BakedFonts Small() {
    BakedFonts f;
    f.key = "fonts baked with these settings";
    f.width = 16;
    f.height = 8;
    f.whiteU = 0.5f;
    f.whiteV = 0.25f;
    f.lineUvs = {0, 0, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f};
    // 16 * 8 = 128 pixels, one byte each; alpha's length has to match width times height.
    f.alpha.assign(16 * 8, 0);
    // Values 100 to 195, each unlike its neighbour, so a shifted or repeated pixel shows in the
    // comparison.
    for (size_t i = 20; i < 40; ++i) f.alpha[i] = static_cast<uint8_t>(i * 5);  // a glyph's pixels
    // A lone pixel between two empty stretches, 40 to 99 and 101 to 127.
    f.alpha[100] = 255;
    BakedFont font;
    font.face = 1;
    font.bakedAt = 13;
    font.fontSize = 13;
    font.ascent = 12;
    font.descent = -3;
    font.fallbackChar = '?';
    // Needs more than one byte, so a character cut to 8 bits would not come back the same.
    font.ellipsisChar = 0x2026;
    font.dotChar = '.';
    // Filled by position: the last four numbers are the texture coordinates, ending in u1 = 0.3
    // and v1 = 0.4, so a change in the order of the fields must be followed here.
    font.glyphs.push_back({'A', true, false, 8, 0, 1, 7, 12, 0.1f, 0.2f, 0.3f, 0.4f});
    font.glyphs.push_back({' ', false, false, 4, 0, 0, 0, 0, 0, 0, 0, 0});
    f.fonts.push_back(font);
    return f;
}

TEST(FontCache, RoundTripsEveryGlyphAndPixel) {
    const BakedFonts in = Small();
    const std::string bytes = EncodeFontCache(in);
    EXPECT_LT(bytes.size(), in.alpha.size() + 300);  // the empty stretches take a few bytes
    BakedFonts out;
    std::string error;
    ASSERT_TRUE(DecodeFontCache(bytes, out, error)) << error;
    EXPECT_EQ(out.key, in.key);
    EXPECT_EQ(out.alpha, in.alpha);
    EXPECT_EQ(out.lineUvs, in.lineUvs);
    ASSERT_EQ(out.fonts.size(), 1u);
    EXPECT_EQ(out.fonts[0].face, 1);
    EXPECT_EQ(out.fonts[0].ellipsisChar, 0x2026u);
    ASSERT_EQ(out.fonts[0].glyphs.size(), 2u);
    EXPECT_EQ(out.fonts[0].glyphs[0].codepoint, static_cast<uint32_t>('A'));
    EXPECT_TRUE(out.fonts[0].glyphs[0].visible);
    EXPECT_FALSE(out.fonts[0].glyphs[1].visible);
    // Exact equality on a float: it must come back with the same bits, not nearly the same value.
    EXPECT_EQ(out.fonts[0].glyphs[0].v1, 0.4f);
}

// A damaged or foreign file is refused with its reason, never read past its end.
TEST(FontCache, RefusesWhatIsNotASoundCache) {
    const std::string good = EncodeFontCache(Small());
    auto flipped = [&](size_t at) {
        std::string s = good;
        // Flipping one bit guarantees a byte that differs from the old one, whatever it was; good
        // itself stays whole for the other cases.
        s[at] = static_cast<char>(s[at] ^ 0x40);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a font cache"},
        {"another file", "PNG\r\n\x1a\n and the rest of a picture", "not a font cache"},
        {"cut short", good.substr(0, good.size() / 2), "checksum"},
        {"a pixel changed", flipped(good.size() - 20), "checksum"},
        {"the key changed", flipped(14), "checksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BakedFonts out;
        std::string error;
        EXPECT_FALSE(DecodeFontCache(c.bytes, out, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A refusal must leave no fonts behind that a caller could take for usable.
        EXPECT_TRUE(out.fonts.empty());
    }
}

// Sound checksums over unsound contents: made by a writer with other rules, or on purpose.
TEST(FontCache, RefusesCountsAndCoordinatesOutOfRange) {
    struct Case {
        const char* what;
        // Runs before encoding, so the checksum covers the spoilt value and only the range checks
        // can refuse it. Height 4, for example, makes an atlas of 16 * 4 = 64 pixels while alpha
        // still holds 128.
        void (*spoil)(BakedFonts&);
        const char* reason;
    } cases[] = {
        {"no atlas", [](BakedFonts& f) { f.width = 0; }, "an atlas of 0x8"},
        {"pixels for another size", [](BakedFonts& f) { f.height = 4; }, "pixels past the atlas"},
        {"a glyph off the atlas", [](BakedFonts& f) { f.fonts[0].glyphs[0].u1 = 1.5f; },
         "a glyph off the atlas"},
        {"no fonts", [](BakedFonts& f) { f.fonts.clear(); }, "0 fonts"},
        {"a third face", [](BakedFonts& f) { f.fonts[0].face = 2; }, "face 2"},
        // The UI's tables hold 16-bit characters: one past them would be filed out of bounds.
        {"a character past 16 bits",
         [](BakedFonts& f) { f.fonts[0].glyphs[0].codepoint = 0x10000; },
         "a code point out of range"},
        {"not a number", [](BakedFonts& f) { f.fonts[0].ascent = std::nanf(""); }, "not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilt for each case, so one spoilt field does not hide behind another.
        BakedFonts spoilt = Small();
        c.spoil(spoilt);
        BakedFonts out;
        std::string error;
        EXPECT_FALSE(DecodeFontCache(EncodeFontCache(spoilt), out, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace sc::render::gl
