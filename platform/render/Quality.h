#pragma once
#include <optional>
#include <string_view>

#include "platform/render/RenderTypes.h"

namespace sc {

// The graphics quality by its name, as the command line and the save store ("GraphicsQuality")
// write it: "low" or "high"; nothing for anything else.
std::optional<render::Quality> ParseQuality(std::string_view text);
const char* QualityName(render::Quality q);

}  // namespace sc
