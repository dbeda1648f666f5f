#pragma once
#include <string>

namespace sc {

// A picture or sound by its asset path (under assets/).
struct AssetRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const AssetRef&) const = default;
};
struct Sprite : AssetRef {};
struct Texture : AssetRef {};
struct AudioClip : AssetRef {};

}  // namespace sc
