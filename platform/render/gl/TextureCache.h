#pragma once
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/Model.h"
#include "platform/render/gl/GlHandles.h"

namespace sc::render::gl {

struct TextureInfo {
    GLuint id = 0;  // 0 when the file could not be loaded
    int width = 0, height = 0;
    bool opaque = false;  // every pixel's alpha is full
};

// Textures by asset path, loaded once with stb_image. A path that fails is remembered, warned
// about once, and answers id 0 so callers draw untextured.
class TextureCache {
  public:
    // A picture larger than this a side is refused before its pixels are decoded (as in models).
    static constexpr int kMaxTextureSide = 4096;

    explicit TextureCache(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

    enum class Wrap { Repeat, Clamp };
    const TextureInfo& Get(const std::string& assetPath, Wrap wrap);
    // A picture from a model file, uploaded once (the model library keeps it for the run). Tiles.
    const TextureInfo& Get(const ModelImage& image);

  private:
    std::filesystem::path assetsDir_;
    struct Entry {
        TextureInfo info;
        GlTexture texture;
    };
    static void Upload(Entry& e, int w, int h, const unsigned char* rgba, Wrap wrap);
    std::unordered_map<std::string, Entry> tiled_, clamped_;
    std::unordered_map<const ModelImage*, Entry> images_;
};

}  // namespace sc::render::gl
