/*
 * Converts the quality setting to and from its name; matching is exact, so "High" gives nothing.
 */
#include "platform/render/Quality.h"

namespace sc {

std::optional<render::Quality> ParseQuality(std::string_view text) {
    if (text == "low") return render::Quality::Low;
    if (text == "high") return render::Quality::High;
    return std::nullopt;
}

const char* QualityName(render::Quality q) {
    return q == render::Quality::High ? "high" : "low";
}

}  // namespace sc
