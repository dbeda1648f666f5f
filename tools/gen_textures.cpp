// Generates the customization textures under assets/textures/custom/: tyre tread and sidewall
// patterns, vinyl decals laid out for the car bodies' side projection, number plates with
// readable text, rim thumbnails drawn from the rim designs, and the category button pictures (in
// the UI's bold face, from fonts-dejavu-core).
//   gen_textures [OUT_DIR]      (default assets/textures/custom)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tools/cargen/Parts.h"

namespace {

struct Rgba {
    unsigned char r, g, b, a;
};

Rgba Hex(unsigned v, unsigned char a = 255) {
    return {static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v), a};
}

struct Canvas {
    int w, h;
    std::vector<Rgba> px;
    Canvas(int width, int height, Rgba fill) : w(width), h(height), px(size_t(w * h), fill) {}
    void Set(int x, int y, Rgba c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        Rgba& d = px[size_t(y * w + x)];
        const float a = c.a / 255.0f;
        d.r = static_cast<unsigned char>(d.r * (1 - a) + c.r * a);
        d.g = static_cast<unsigned char>(d.g * (1 - a) + c.g * a);
        d.b = static_cast<unsigned char>(d.b * (1 - a) + c.b * a);
        d.a = std::max(d.a, c.a);
    }
    // Every pixel whose centre (in 0..1 of the picture) passes the test.
    void Fill(const std::function<bool(float, float)>& inside, Rgba c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (inside((x + 0.5f) / w, (y + 0.5f) / h)) Set(x, y, c);
    }
    void Rect(int x0, int y0, int x1, int y1, Rgba c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Set(x, y, c);
    }
    // Text from stb_easy_font's quads, each font unit `scale` pixels, centred on (cx, cy).
    void Text(const std::string& s, float cx, float cy, float scale, Rgba c, bool bold = true) {
        static char buf[60000];
        const int quads =
            stb_easy_font_print(0, 0, const_cast<char*>(s.c_str()), nullptr, buf, sizeof buf);
        const float tw = static_cast<float>(stb_easy_font_width(const_cast<char*>(s.c_str())));
        const float th = 7;  // capital height of the font
        const float ox = cx - tw * scale / 2, oy = cy - th * scale / 2;
        const float* v = reinterpret_cast<const float*>(buf);
        for (int q = 0; q < quads; ++q) {
            const float* p = v + q * 16;  // four vertices of x, y, z, colour
            float x0 = p[0], y0 = p[1], x1 = p[8], y1 = p[9];
            if (bold) x1 += 0.35f;
            Rect(int(std::lround(ox + x0 * scale)), int(std::lround(oy + y0 * scale)),
                 int(std::lround(ox + x1 * scale)), int(std::lround(oy + y1 * scale)), c);
        }
    }
    bool Save(const std::filesystem::path& file) const {
        if (!stbi_write_png(file.string().c_str(), w, h, 4, px.data(), w * 4)) {
            std::fprintf(stderr, "gen_textures: cannot write %s\n", file.string().c_str());
            return false;
        }
        return true;
    }
};

float Hash(int x, int y, int seed) {
    unsigned n = unsigned(x) * 374761393u + unsigned(y) * 668265263u + unsigned(seed) * 2246822519u;
    n = (n ^ (n >> 13)) * 1274126177u;
    return float((n ^ (n >> 16)) & 0xffff) / 65535.0f;
}

// Smooth value noise in 0..1.
float Noise(float x, float y, int seed) {
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const float fx = x - xi, fy = y - yi;
    auto s = [](float t) { return t * t * (3 - 2 * t); };
    const float a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed), c = Hash(xi, yi + 1, seed),
                d = Hash(xi + 1, yi + 1, seed);
    return (a + (b - a) * s(fx)) + ((c + (d - c) * s(fx)) - (a + (b - a) * s(fx))) * s(fy);
}

// Tyres: u runs round the tyre, v across its profile from the inner sidewall over the tread to
// the outer one.
Canvas Tyre(int design) {
    Canvas c(256, 64, Hex(0x1C1C1E));
    auto tread = [](float v) { return v > 0.3f && v < 0.7f; };
    switch (design) {
        case 0:
            break;  // plain rubber
        case 1:     // white walls
            c.Fill(
                [](float, float v) { return (v > 0.08f && v < 0.2f) || (v > 0.8f && v < 0.92f); },
                Hex(0xEDEDE6));
            break;
        case 2:  // red racing lines
            c.Fill(
                [](float, float v) {
                    return std::fabs(v - 0.14f) < 0.03f || std::fabs(v - 0.86f) < 0.03f;
                },
                Hex(0xE02828));
            break;
        case 3:  // block tread, off-road
            c.Fill([&](float u,
                       float v) { return tread(v) && (int(u * 32) + (v < 0.5f ? 0 : 1)) % 2 == 0; },
                   Hex(0x3A3A3E));
            break;
        case 4:  // blue sidewall letters band
            c.Fill(
                [](float, float v) { return (v > 0.06f && v < 0.24f) || (v > 0.76f && v < 0.94f); },
                Hex(0x1F5FD0));
            for (int k = 0; k < 4; ++k) {
                c.Text("SC", 32.0f + 64.0f * k, 9, 1.4f, Hex(0xFFFFFF));
                c.Text("SC", 32.0f + 64.0f * k, 55, 1.4f, Hex(0xFFFFFF));
            }
            break;
        default:  // gold chevrons on the tread
            c.Fill(
                [&](float u, float v) {
                    const float k = std::fmod(u * 24 + std::fabs(v - 0.5f) * 4, 1.0f);
                    return tread(v) && k < 0.3f;
                },
                Hex(0xD8A820));
            break;
    }
    return c;
}

// Vinyls, laid out for the body's side projection: u from the nose (0) to the tail (1), v from
// high above the roof (0) to the ground (1); the body covers v from about 0.25 down.
Canvas Vinyl(int design) {
    Canvas c(512, 256, Hex(0xFFFFFF));
    switch (design) {
        case 0:  // twin racing stripes along the flanks
            c.Fill(
                [](float, float v) {
                    return std::fabs(v - 0.62f) < 0.035f || std::fabs(v - 0.72f) < 0.035f;
                },
                Hex(0x111111));
            break;
        case 1:  // flames licking back from the nose
            c.Fill(
                [](float u, float v) {
                    const float y = (v - 0.72f) * 9;
                    const float tongue = 0.18f + 0.25f * std::pow(std::cos(y * 2.2f), 2.0f) *
                                                     std::exp(-y * y * 0.08f);
                    return u < tongue + 0.05f * std::sin(v * 60) && v > 0.45f;
                },
                Hex(0xF07A10));
            c.Fill(
                [](float u, float v) {
                    const float y = (v - 0.72f) * 9;
                    const float tongue = 0.12f + 0.16f * std::pow(std::cos(y * 2.2f), 2.0f) *
                                                     std::exp(-y * y * 0.08f);
                    return u < tongue && v > 0.5f;
                },
                Hex(0xFFD21C));
            break;
        case 2: {  // race number in a roundel at mid length (texture pixels are square on the car)
            auto d = [](float u, float v) {
                const float dx = (u - 0.5f) * 512, dy = (v - 0.64f) * 256;
                return std::sqrt(dx * dx + dy * dy);
            };
            c.Fill([&](float u, float v) { return d(u, v) < 46; }, Hex(0x111111));
            c.Fill([&](float u, float v) { return d(u, v) < 40; }, Hex(0xFFFFFF));
            c.Text("77", 256, 164, 6.0f, Hex(0x111111));
            break;
        }
        case 3:  // woodland camouflage
            c.Fill([](float u, float v) { return Noise(u * 10, v * 6, 3) > 0.0f; }, Hex(0x6B7A45));
            c.Fill([](float u, float v) { return Noise(u * 10, v * 6, 7) > 0.55f; }, Hex(0x3E4A2A));
            c.Fill([](float u, float v) { return Noise(u * 12, v * 7, 11) > 0.62f; },
                   Hex(0x8C7B55));
            c.Fill([](float u, float v) { return Noise(u * 14, v * 8, 19) > 0.7f; }, Hex(0x22261A));
            break;
        case 4:  // chequered band
            c.Fill(
                [](float u, float v) {
                    return v > 0.56f && v < 0.78f &&
                           (int(u * 32) + int((v - 0.56f) * 32 / 0.22f * 0.25f)) % 2 == 0;
                },
                Hex(0x111111));
            break;
        case 5:  // tiger stripes
            c.Fill(
                [](float u, float v) {
                    const float s = std::sin(u * 40 + std::sin(v * 14) * 2.5f + v * 8);
                    return s > 0.55f;
                },
                Hex(0x1A1A1A));
            break;
        case 6:  // lightning bolt
            c.Fill(
                [](float u, float v) {
                    const float t = std::fmod(u * 6, 1.0f);
                    const float zig = 0.62f + (t < 0.5f ? t : 1 - t) * 0.2f;
                    return std::fabs(v - zig) < 0.03f && u > 0.1f && u < 0.9f;
                },
                Hex(0x2A6CFF));
            break;
        default:  // fading dots, big at the nose
            for (int i = 0; i < 16; ++i)
                for (int j = 0; j < 5; ++j) {
                    const float cx = (i + 0.5f) / 16, cy = 0.5f + j * 0.07f;
                    const float r = 0.025f * (1.0f - cx * 0.85f);
                    c.Fill(
                        [&](float u, float v) {
                            const float dx = (u - cx) * 2, dy = v - cy;
                            return dx * dx + dy * dy < r * r;
                        },
                        Hex(0xD0208A));
                }
            break;
    }
    return c;
}

struct PlateLook {
    const char* text;
    unsigned background, ink;
};

Canvas Plate(const PlateLook& p) {
    Canvas c(256, 64, Hex(p.background));
    c.Rect(0, 0, 256, 4, Hex(p.ink));
    c.Rect(0, 60, 256, 64, Hex(p.ink));
    c.Rect(0, 0, 4, 64, Hex(p.ink));
    c.Rect(252, 0, 256, 64, Hex(p.ink));
    c.Text(p.text, 128, 33, 5.0f, Hex(p.ink));
    return c;
}

// A rim's face seen head on, from the same design the rim models use.
Canvas RimThumb(int design, unsigned metal) {
    Canvas c(128, 128, Hex(0x000000, 0));
    const cargen::RimDesign d = cargen::Design(design);
    c.Fill(
        [](float u, float v) {
            const float dx = u - 0.5f, dy = v - 0.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            return r < 0.49f && r > 0.4f;
        },
        Hex(0x1C1C1E));  // tyre
    c.Fill(
        [&](float u, float v) {
            const float dx = u - 0.5f, dy = v - 0.5f;
            const float r = std::sqrt(dx * dx + dy * dy) / 0.4f;
            if (r >= 1) return false;
            float a = std::atan2(dy, dx) / (2 * cargen::kPi);
            if (a < 0) a += 1;
            return d.solid(int(a * float(d.segments)) % d.segments, r);
        },
        Hex(metal));
    return c;
}

// The bold face the game's UI draws its labels in.
const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A category button as the game's own buttons draw: a pill of the menu's blue with its label in
// the UI's bold face, at twice the button's 150 x 64 reference size (label 20, corners 28). The
// picture of a category the car cannot carry is grey with a dimmed label.
bool CategoryButton(const std::string& label, bool enabled, const std::filesystem::path& file) {
    const int w = 300, h = 128;
    const float radius = 56;
    std::ifstream fontFile(kBoldFont, std::ios::binary);
    const std::vector<unsigned char> ttf{std::istreambuf_iterator<char>(fontFile), {}};
    stbtt_fontinfo font;
    if (ttf.empty() || !stbtt_InitFont(&font, ttf.data(), 0)) {
        std::fprintf(stderr, "gen_textures: cannot read the font %s\n", kBoldFont);
        return false;
    }
    const Rgba fill = Hex(enabled ? 0x2B4A7A : 0x3A3F47), ink = Hex(enabled ? 0xFFFFFF : 0x8A8F98);
    std::vector<float> cover(size_t(w * h), 0.0f), text(size_t(w * h), 0.0f);
    // The pill, four samples a pixel for a smooth edge.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float in = 0;
            for (int s = 0; s < 4; ++s) {
                const float px = x + 0.25f + 0.5f * (s & 1), py = y + 0.25f + 0.5f * (s >> 1);
                const float dx = std::max({radius - px, px - (w - radius), 0.0f});
                const float dy = std::max({radius - py, py - (h - radius), 0.0f});
                in += dx * dx + dy * dy <= radius * radius ? 0.25f : 0.0f;
            }
            cover[size_t(y * w + x)] = in;
        }
    // The label, placed as the UI places a one-line label in the middle of its box.
    const float size = 40, scale = stbtt_ScaleForPixelHeight(&font, size);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    float width = 0;
    for (char ch : label) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, ch, &advance, &bearing);
        width += advance * scale;
    }
    float pen = std::round((w - width) / 2);
    const int baseline = int(std::round((h - size) / 2 + ascent * scale));
    for (char ch : label) {
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(&font, ch, scale, scale, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        std::vector<unsigned char> glyph(size_t(std::max(gw * gh, 1)));
        stbtt_MakeCodepointBitmap(&font, glyph.data(), gw, gh, gw, scale, scale, ch);
        for (int gy = 0; gy < gh; ++gy)
            for (int gx = 0; gx < gw; ++gx) {
                const int x = int(pen) + x0 + gx, y = baseline + y0 + gy;
                if (x >= 0 && y >= 0 && x < w && y < h)
                    text[size_t(y * w + x)] = glyph[size_t(gy * gw + gx)] / 255.0f;
            }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, ch, &advance, &bearing);
        pen += advance * scale;
    }
    Canvas c(w, h, Hex(0x000000, 0));
    for (size_t i = 0; i < c.px.size(); ++i) {
        const float t = text[i];
        auto mix = [t](unsigned char a, unsigned char b) {
            return static_cast<unsigned char>(std::lround(a * (1 - t) + b * t));
        };
        c.px[i] = {mix(fill.r, ink.r), mix(fill.g, ink.g), mix(fill.b, ink.b),
                   static_cast<unsigned char>(std::lround(cover[i] * 255))};
    }
    return c.Save(file);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path out = argc > 1 ? argv[1] : "assets/textures/custom";
    std::filesystem::create_directories(out);
    bool ok = true;
    for (int i = 0; i < 6; ++i) ok &= Tyre(i).Save(out / ("tyre_" + std::to_string(i) + ".png"));
    for (int i = 0; i < 8; ++i) ok &= Vinyl(i).Save(out / ("vinyl_" + std::to_string(i) + ".png"));
    const PlateLook plates[6] = {{"SC 2026", 0xF4F4EE, 0x141414}, {"STUNT 1", 0xF6C823, 0x141414},
                                 {"CITY 42", 0x1E4FB8, 0xFFFFFF}, {"FAST 88", 0x141414, 0xF4F4EE},
                                 {"DRIFT 7", 0x2E9E4A, 0xFFFFFF}, {"NO 1", 0xC8232C, 0xFFFFFF}};
    for (int i = 0; i < 6; ++i)
        ok &= Plate(plates[i]).Save(out / ("plate_" + std::to_string(i) + ".png"));
    const unsigned metals[6] = {0xC8CCD2, 0x2A2C30, 0xD4AF37, 0xE8E8E8, 0x8A9099, 0xB04020};
    for (int i = 0; i < 6; ++i)
        ok &= RimThumb(i, metals[i]).Save(out / ("rim_" + std::to_string(i) + ".png"));
    ok &= CategoryButton("SPOILER", true, out / "spoiler_on.png");
    ok &= CategoryButton("SPOILER", false, out / "spoiler_off.png");
    ok &= CategoryButton("SCOOP", true, out / "scoop_on.png");
    ok &= CategoryButton("SCOOP", false, out / "scoop_off.png");
    return ok ? 0 : 1;
}
