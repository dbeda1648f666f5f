#include "platform/render/gl/TextureCache.h"

#include <stb_image.h>

#include <memory>

#include "platform/core/Log.h"

namespace sc::render::gl {

const TextureInfo& TextureCache::Get(const std::string& assetPath, Wrap wrap) {
    // UI images clamp so atlas edges do not bleed; world textures tile.
    std::string key = (wrap == Wrap::Clamp ? "c:" : "r:") + assetPath;
    if (auto it = entries_.find(key); it != entries_.end()) return it->second.info;

    Entry& e = entries_[key];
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
        std::string other = (wrap == Wrap::Clamp ? "r:" : "c:") + assetPath;
        if (!entries_.count(other))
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

void TextureCache::Upload(Entry& e, int w, int h, const unsigned char* rgba, Wrap wrap) {
    GLuint id = 0;
    glGenTextures(1, &id);
    e.texture = GlTexture(id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint mode = wrap == Wrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
    glBindTexture(GL_TEXTURE_2D, 0);
    e.info = {id, w, h};
}

}  // namespace sc::render::gl
