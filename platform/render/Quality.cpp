#include "platform/render/Quality.h"

#include <variant>

#include "platform/store/SaveStore.h"

namespace sc {

std::optional<render::Quality> ParseQuality(std::string_view text) {
    if (text == "low") return render::Quality::Low;
    if (text == "high") return render::Quality::High;
    return std::nullopt;
}

const char* QualityName(render::Quality q) {
    return q == render::Quality::High ? "high" : "low";
}

std::optional<render::Quality> StoredQuality(const SaveStore& store, std::string* problem) {
    const auto& all = store.All();
    auto it = all.find(kGraphicsQualityKey);
    if (it == all.end()) return std::nullopt;
    const auto* text = std::get_if<std::string>(&it->second);
    if (text)
        if (auto q = ParseQuality(*text)) return q;
    if (problem)
        *problem = "settings: GraphicsQuality holds " +
                   (text ? "\"" + *text + "\"" : std::to_string(std::get<int32_t>(it->second))) +
                   ", not \"low\" or \"high\"; the renderer chooses";
    return std::nullopt;
}

}  // namespace sc
