#include "platform/render/gl/TextureCache.h"

#include <stb_image.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Log.h"

namespace sc::render::gl {

const TextureInfo& TextureCache::Get(const std::string& assetPath, Wrap wrap) {
    // UI images clamp so atlas edges do not bleed; world textures tile. Asked for every item of
    // every frame, so the path itself is the key.
    auto& entries = wrap == Wrap::Clamp ? clamped_ : tiled_;
    if (auto it = entries.find(assetPath); it != entries.end()) return it->second.info;

    Entry& e = entries[assetPath];
    std::filesystem::path file(assetPath);
    if (file.is_relative()) file = assetsDir_ / file;
    int w = 0, h = 0, channels = 0;
    // The size is read from the header first: the pixels of a huge picture take gigabytes.
    std::string refused;
    if (stbi_info(file.string().c_str(), &w, &h, &channels) &&
        (w > kMaxTextureSide || h > kMaxTextureSide))
        refused = std::to_string(w) + "x" + std::to_string(h) + " pixels (at most " +
                  std::to_string(kMaxTextureSide) + " a side)";
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        refused.empty() ? stbi_load(file.string().c_str(), &w, &h, &channels, 4) : nullptr,
        stbi_image_free);
    if (!pixels) {
        // Both wrap modes share the failure, so the warning comes once per path.
        if (!(wrap == Wrap::Clamp ? tiled_ : clamped_).count(assetPath))
            Log::Warning("texture '" + assetPath + "' not loaded (" + file.string() +
                         "): " + (refused.empty() ? stbi_failure_reason() : refused));
        return e.info;
    }
    Upload(e, w, h, pixels.get(), wrap);
    return e.info;
}

const TextureInfo& TextureCache::Get(const ModelImage& image) {
    auto [it, added] = images_.try_emplace(&image);
    if (added) Upload(it->second, image.width, image.height, image.rgba.data(), Wrap::Repeat);
    return it->second.info;
}

namespace {

// The next level down: each texel the mean of the 2x2 block above it (the last row or column of
// an odd size folds into its neighbour's block).
std::vector<unsigned char> HalfSize(const unsigned char* src, int w, int h, int& nw, int& nh) {
    nw = std::max(1, w / 2);
    nh = std::max(1, h / 2);
    std::vector<unsigned char> out(static_cast<size_t>(nw) * nh * 4);
    for (int y = 0; y < nh; ++y) {
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < nw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const unsigned char* a = src + (static_cast<size_t>(y0) * w + x0) * 4;
            const unsigned char* b = src + (static_cast<size_t>(y0) * w + x1) * 4;
            const unsigned char* c = src + (static_cast<size_t>(y1) * w + x0) * 4;
            const unsigned char* d = src + (static_cast<size_t>(y1) * w + x1) * 4;
            unsigned char* o = &out[(static_cast<size_t>(y) * nw + x) * 4];
            for (int k = 0; k < 4; ++k)
                o[k] = static_cast<unsigned char>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
    return out;
}

}  // namespace

void TextureCache::Upload(Entry& e, int w, int h, const unsigned char* rgba, Wrap wrap) {
    GLuint id = 0;
    glGenTextures(1, &id);
    e.texture = GlTexture(id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The levels are made here rather than by glGenerateMipmap, which costs a software
    // rasteriser tens of milliseconds a call the first times (it builds a pipeline to blit them).
    std::vector<unsigned char> level;
    const unsigned char* above = rgba;
    for (int lw = w, lh = h, n = 1; lw > 1 || lh > 1; ++n) {
        int nw = 0, nh = 0;
        level = HalfSize(above, lw, lh, nw, nh);
        glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.data());
        lw = nw;
        lh = nh;
        above = level.data();
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint mode = wrap == Wrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
    glBindTexture(GL_TEXTURE_2D, 0);
    bool opaque = true;
    for (size_t i = 3, n = static_cast<size_t>(w) * h * 4; i < n && opaque; i += 4)
        opaque = rgba[i] == 255;
    e.info = {id, w, h, opaque};
}

}  // namespace sc::render::gl
