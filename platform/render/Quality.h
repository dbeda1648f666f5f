#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/RenderTypes.h"

namespace sc {

class SaveStore;

// The player's graphics quality, kept in the save store under "GraphicsQuality" as "low" or
// "high" (the settings screen writes it). Absent, the renderer chooses: high when its first 60
// frames take under 12 ms each (their median), else low.
inline constexpr std::string_view kGraphicsQualityKey = "GraphicsQuality";

// "low" or "high"; nothing for anything else.
std::optional<render::Quality> ParseQuality(std::string_view text);
const char* QualityName(render::Quality q);

// The stored choice; nothing when the key is absent or holds something else, and then, for the
// latter, `problem` says what the key holds (the stored value is left as it is).
std::optional<render::Quality> StoredQuality(const SaveStore& store, std::string* problem);

}  // namespace sc
