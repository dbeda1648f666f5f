// Texture files: a picture's size is checked from its header, before its pixels are decoded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/gl/TextureCache.h"

namespace sc {
namespace {

namespace fs = std::filesystem;

// A PNG that says it is `side` pixels square; only its header is real, as only the header is read
// before the size is checked.
std::string PngHeader(uint32_t side) {
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    std::string png = "\x89PNG\r\n\x1a\n";
    png += be32(13) + "IHDR" + be32(side) + be32(side) + std::string("\x08\x02\x00\x00\x00", 5) +
           be32(0);
    png += be32(4) + "IDAT" + "\x78\x9c\x03\x00" + be32(0);
    png += be32(0) + "IEND" + be32(0);
    return png;
}

TEST(TextureCache, APictureLargerThanTheLimitIsRefusedBeforeItsPixels) {
    const fs::path dir = fs::temp_directory_path() / ("textures-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Decoded, 16384 x 16384 takes a gigabyte of pixels and more again for the upload.
    std::ofstream(dir / "huge.png", std::ios::binary) << PngHeader(16384);
    Log::Clear();
    render::gl::TextureCache cache(dir);
    EXPECT_EQ(cache.Get("huge.png", render::gl::TextureCache::Wrap::Repeat).id, 0u);
    EXPECT_TRUE(Log::Contains("texture 'huge.png' not loaded"));
    EXPECT_TRUE(Log::Contains("16384x16384 pixels (at most 4096 a side)"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sc
