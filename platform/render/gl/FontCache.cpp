/*
 * Packs baked fonts into one binary string, unpacks them again, and keeps that string in a file.
 * The layout is magic, key, atlas size, white pixel, lines, fonts with their glyphs, the pixels as
 * runs, and an eight-byte checksum. No field carries a tag, so EncodeFontCache and DecodeFontCache
 * must handle the same fields in the same order and width. Decoding hands back the stored key
 * without comparing it with a fresh FontCacheKey.
 */
#include "platform/render/gl/FontCache.h"

#include <imgui.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace sc::render::gl {
namespace {

constexpr char kMagic[8] = {'S', 'C', 'F', 'O', 'N', 'T', 'S', '1'};
// The decoder holds counts to these limits before it sizes memory by them. Encoding does not check
// them, so a bake beyond one is written but refused when read back.
constexpr uint32_t kMaxSide = 8192;
constexpr uint32_t kMaxFonts = 64;
constexpr uint32_t kMaxGlyphs = 65536;
constexpr uint32_t kMaxLines = 256;
constexpr uint32_t kMaxKey = 4096;
// The UI library's characters are 16 bits wide: a glyph past them would be filed outside its
// tables.
constexpr uint32_t kMaxCodepoint = IM_UNICODE_CODEPOINT_MAX;

// A checksum taken eight bytes at a time: the file is a megabyte or so, read at every start.
uint64_t Checksum(std::string_view s) {
    // Another start value, multiplier or shift makes caches already on disk fail their checksum.
    uint64_t h = 1469598103934665603ull;
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t word = 0;
        // Copied because the text need not be aligned for a 64-bit read. The word takes the
        // machine's byte order, as do the numbers Writer stores.
        std::memcpy(&word, s.data() + i, 8);
        h = (h ^ word) * 1099511628211ull;
        // A multiplication carries changes only towards higher bits; this brings them back down to
        // the low ones.
        h ^= h >> 29;
    }
    for (; i < s.size(); ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 1099511628211ull;
    return h;
}

class Writer {
  public:
    // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC,
    // 0x02.
    void Varint(size_t v) {
        while (v >= 0x80) {
            out_.push_back(static_cast<char>(v | 0x80));
            v >>= 7;
        }
        out_.push_back(static_cast<char>(v));
    }
    void U32(uint32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void Bytes(std::string_view s) { out_.append(s); }
    void Raw(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
    // Moves the buffer out, so it is the last call on a Writer.
    std::string Take() { return std::move(out_); }

  private:
    std::string out_;
};

// A cursor over bytes it does not own, which must outlive it. at_ never passes the end, so
// in_.size() - at_ cannot wrap.
class Reader {
  public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool U32(uint32_t& v) { return Raw(&v, 4); }
    bool Varint(size_t& v) {
        v = 0;
        // Five bytes at most, 35 bits, which is ample for a run in the largest atlas of 8192 *
        // 8192 = 2^26 pixels.
        for (int shift = 0; shift < 35; shift += 7) {
            if (at_ >= in_.size()) return Fail("cut short");
            auto b = static_cast<unsigned char>(in_[at_++]);
            v |= static_cast<size_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return Fail("a run too long");
    }
    // Points into the input without copying. Unlike the other reads it records no error when too
    // little is left; the caller must.
    const char* Take(size_t n) {
        if (in_.size() - at_ < n) return nullptr;
        const char* p = in_.data() + at_;
        at_ += n;
        return p;
    }
    bool F32(float& v) {
        if (!Raw(&v, 4)) return false;
        // NaN has to stop here: it would pass a test such as fontSize <= 0 || fontSize > 1024,
        // since both comparisons are false.
        if (!std::isfinite(v)) return Fail("a number that is not finite");
        return true;
    }
    bool Raw(void* p, size_t n) {
        if (in_.size() - at_ < n) return Fail("cut short");
        std::memcpy(p, in_.data() + at_, n);
        at_ += n;
        return true;
    }
    bool Fail(std::string what) {
        // Only the first error is kept, as the later ones follow from it. The position counts from
        // behind the magic, where the decoder starts its Reader.
        if (error.empty()) error = std::move(what) + " at byte " + std::to_string(at_);
        return false;
    }
    size_t left() const { return in_.size() - at_; }
    std::string error;

  private:
    std::string_view in_;
    size_t at_ = 0;
};

bool InUnit(float v) {
    return v >= 0.0f && v <= 1.0f;
}

}  // namespace

std::string FontCacheKey(const std::vector<std::string>& fontFiles, std::string_view settings) {
    std::ostringstream k;
    k << settings;
    for (const std::string& f : fontFiles) {
        // The error code keeps a file that cannot be looked up from throwing; it enters the key as
        // 0:0, so the key changes once the file appears.
        std::error_code ec;
        auto size = std::filesystem::file_size(f, ec);
        auto time = std::filesystem::last_write_time(f, ec);
        k << '|' << f << ':' << (ec ? 0 : size) << ':'
          << (ec ? 0 : static_cast<long long>(time.time_since_epoch().count()));
    }
    return k.str();
}

std::string EncodeFontCache(const BakedFonts& f) {
    Writer w;
    w.Raw(kMagic, sizeof kMagic);
    w.U32(static_cast<uint32_t>(f.key.size()));
    w.Bytes(f.key);
    w.U32(static_cast<uint32_t>(f.width));
    w.U32(static_cast<uint32_t>(f.height));
    w.F32(f.whiteU);
    w.F32(f.whiteV);
    // Counts lines, not floats: eight floats are stored as 2.
    w.U32(static_cast<uint32_t>(f.lineUvs.size() / 4));
    for (float v : f.lineUvs) w.F32(v);
    w.U32(static_cast<uint32_t>(f.fonts.size()));
    for (const BakedFont& font : f.fonts) {
        w.U32(font.face);
        for (float v : {font.bakedAt, font.fontSize, font.ascent, font.descent}) w.F32(v);
        for (uint32_t c : {font.fallbackChar, font.ellipsisChar, font.dotChar}) w.U32(c);
        w.U32(static_cast<uint32_t>(font.glyphs.size()));
        for (const BakedGlyph& g : font.glyphs) {
            // The code point takes the low 30 bits and the flags the top two: a visible,
            // uncoloured 0x41 becomes 0x40000041.
            w.U32(g.codepoint | (g.visible ? 1u << 30 : 0) | (g.colored ? 1u << 31 : 0));
            for (float v : {g.advanceX, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1}) w.F32(v);
        }
    }
    // The pixels as runs: a count of zeros, then a count of bytes as they are. Three quarters of an
    // atlas is empty.
    const size_t n = f.alpha.size();
    // The bytes 0 0 0 5 0 7 followed by ten zeros become 3, 3, 5 0 7 and then 10, 0. Each round
    // covers at least one byte, because a round without zeros starts on a byte that is not zero.
    for (size_t i = 0; i < n;) {
        size_t zeros = 0;
        while (i + zeros < n && f.alpha[i + zeros] == 0) ++zeros;
        i += zeros;
        size_t literal = 0;
        while (i + literal < n) {
            size_t gap = 0;
            while (gap < 8 && i + literal + gap < n && f.alpha[i + literal + gap] == 0) ++gap;
            // Up to seven zeros stay inside a literal, since breaking it costs a new pair of
            // counts. Zeros that reach the end always break it and form the last run.
            if (gap == 8 || i + literal + gap == n) break;
            literal += gap + 1;
        }
        w.Varint(zeros);
        w.Varint(literal);
        w.Raw(f.alpha.data() + i, literal);
        i += literal;
    }
    // A checksum of everything before it, so a file damaged in its pixels is noticed too.
    std::string out = w.Take();
    uint64_t sum = Checksum(out);
    out.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    return out;
}

// The checksum is tested before any count is used. The range checks after it still matter, for a
// matching checksum only shows that the bytes are as they were written. On failure `out` is left
// empty.
bool DecodeFontCache(std::string_view bytes, BakedFonts& out, std::string& error) {
    out = {};
    // Sixteen bytes at least, so the checksum at the end cannot overlap the magic.
    if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a font cache";
        return false;
    }
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + bytes.size() - 8, 8);
    bytes.remove_suffix(8);
    if (Checksum(bytes) != sum) {
        error = "checksum does not match (a damaged file)";
        return false;
    }
    Reader r(bytes.substr(sizeof kMagic));
    // Fail keeps an earlier message, so fail("") serves after a read that has already recorded its
    // own.
    auto fail = [&](std::string what) {
        r.Fail(std::move(what));
        error = r.error;
        out = {};
        return false;
    };
    uint32_t n = 0, w = 0, h = 0;
    if (!r.U32(n)) return fail("");
    if (n > kMaxKey || n > r.left()) return fail("a key of " + std::to_string(n) + " bytes");
    out.key.resize(n);
    if (!r.Raw(out.key.data(), n) || !r.U32(w) || !r.U32(h)) return fail("");
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
        return fail("an atlas of " + std::to_string(w) + "x" + std::to_string(h));
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    if (!r.F32(out.whiteU) || !r.F32(out.whiteV) || !r.U32(n)) return fail("");
    if (!InUnit(out.whiteU) || !InUnit(out.whiteV)) return fail("a white pixel off the atlas");
    if (n > kMaxLines) return fail(std::to_string(n) + " baked lines");
    out.lineUvs.resize(static_cast<size_t>(n) * 4);
    for (float& v : out.lineUvs) {
        if (!r.F32(v)) return fail("");
        if (!InUnit(v)) return fail("a line off the atlas");
    }
    if (!r.U32(n)) return fail("");
    if (n == 0 || n > kMaxFonts) return fail(std::to_string(n) + " fonts");
    out.fonts.resize(n);
    for (BakedFont& font : out.fonts) {
        uint32_t face = 0, glyphs = 0;
        if (!r.U32(face) || !r.F32(font.bakedAt) || !r.F32(font.fontSize) || !r.F32(font.ascent) ||
            !r.F32(font.descent) || !r.U32(font.fallbackChar) || !r.U32(font.ellipsisChar) ||
            !r.U32(font.dotChar) || !r.U32(glyphs))
            return fail("");
        if (face > 1) return fail("face " + std::to_string(face));
        font.face = static_cast<uint8_t>(face);
        if (font.fontSize <= 0 || font.fontSize > 1024) return fail("a font size out of range");
        // A glyph takes 40 bytes, its packed code and nine floats, so a count the remaining bytes
        // cannot hold is refused before memory is reserved.
        if (glyphs == 0 || glyphs > kMaxGlyphs || glyphs > r.left() / 40)
            return fail(std::to_string(glyphs) + " glyphs");
        font.glyphs.resize(glyphs);
        for (BakedGlyph& g : font.glyphs) {
            uint32_t code = 0;
            if (!r.U32(code) || !r.F32(g.advanceX) || !r.F32(g.x0) || !r.F32(g.y0) ||
                !r.F32(g.x1) || !r.F32(g.y1) || !r.F32(g.u0) || !r.F32(g.v0) || !r.F32(g.u1) ||
                !r.F32(g.v1))
                return fail("");
            g.codepoint = code & 0x3FFFFFFFu;
            g.visible = (code >> 30) & 1u;
            g.colored = (code >> 31) & 1u;
            if (g.codepoint > kMaxCodepoint) return fail("a code point out of range");
            if (!InUnit(g.u0) || !InUnit(g.v0) || !InUnit(g.u1) || !InUnit(g.v1))
                return fail("a glyph off the atlas");
        }
    }
    const size_t pixels = static_cast<size_t>(w) * h;
    out.alpha.assign(pixels, 0);
    // Runs of zeros only move the cursor, as the atlas starts out zeroed. Both counts are held to
    // the pixels left, so `at` cannot overrun. A pair of two zeros advances nothing but uses up
    // input, so the loop still ends.
    for (size_t at = 0; at < pixels;) {
        size_t zeros = 0, literal = 0;
        if (!r.Varint(zeros)) return fail("");
        if (zeros > pixels - at) return fail("pixels past the atlas");
        at += zeros;
        if (!r.Varint(literal)) return fail("");
        if (literal > pixels - at) return fail("pixels past the atlas");
        const char* p = r.Take(literal);
        if (!p) return fail("cut short");
        std::memcpy(out.alpha.data() + at, p, literal);
        at += literal;
    }
    if (r.left() != 0) return fail("bytes after the pixels");
    return true;
}

bool ReadFontCache(const std::filesystem::path& file, BakedFonts& out, std::string& error) {
    // Opened at its end, so tellg gives the size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "no file";
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || size > (64 << 20)) {
        error = "a file of " + std::to_string(size) + " bytes";
        return false;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) {
        error = "cannot read it";
        return false;
    }
    return DecodeFontCache(bytes, out, error);
}

bool WriteFontCache(const std::filesystem::path& file, const BakedFonts& fonts,
                    std::string& error) {
    std::error_code ec;
    // A failure here is not reported by itself; it shows when the temporary file cannot be opened.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    // The process id keeps two runs from writing the same temporary file. It lies beside the
    // target, so the rename stays within one file system.
    temp += ".tmp" + std::to_string(::getpid());
    {
        // This scope ends before the rename, so the stream has closed the file by then.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string bytes = EncodeFontCache(fonts);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + temp.string();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = "cannot rename " + temp.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace sc::render::gl
