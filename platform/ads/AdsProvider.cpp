#include "platform/ads/AdsProvider.h"

#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace sc {

namespace {
// Weak, so an engine's provider goes with its last ad component and a later engine at the same
// address starts afresh.
std::map<const Engine*, std::weak_ptr<AdsProvider>>& Providers() {
    static std::map<const Engine*, std::weak_ptr<AdsProvider>> p;
    return p;
}
}  // namespace

std::shared_ptr<AdsProvider> AdsProvider::Of(Engine& engine) {
    if (auto p = Existing(engine)) return p;
    auto p = std::make_shared<AdsProvider>(engine);
    Providers()[&engine] = p;
    return p;
}

std::shared_ptr<AdsProvider> AdsProvider::Existing(Engine& engine) {
    auto it = Providers().find(&engine);
    return it == Providers().end() ? nullptr : it->second.lock();
}

AdsProvider::AdsProvider(Engine& engine) : engine_(engine) {
    auto file = engine.assets() / "ads.json";
    std::string error;
    if (!std::filesystem::exists(file))
        Log::Warning("ads: " + file.string() + " not found; the provider uses its defaults");
    else if (!LoadAdsSettings(file, settings_, error))
        Log::Error("ads: " + error + "; the provider uses its defaults");
}

const AdsSettings::Kind& AdsProvider::kind(AdKind k) const {
    switch (k) {
        case AdKind::Interstitial:
            return settings_.interstitial;
        case AdKind::Rewarded:
            return settings_.rewarded;
        case AdKind::AppOpen:
            break;
    }
    return settings_.appOpen;
}

bool AdsProvider::MayShowFullScreen() const {
    if (showing_ > 0) return false;
    if (settings_.frequencyCapSeconds <= 0 || lastClosedAt_ < 0) return true;
    return engine_.time.unscaledTime - lastClosedAt_ + 1e-9 >= settings_.frequencyCapSeconds;
}

void AdsProvider::NoteShown(AdKind k) {
    ++shown_[static_cast<size_t>(k)];
    ++showing_;
}

void AdsProvider::NoteClosed() {
    if (showing_ > 0) --showing_;
    lastClosedAt_ = engine_.time.unscaledTime;
}

bool AdsProvider::Fills(float fillRate) {
    if (fillRate >= 1) return true;
    if (fillRate <= 0) return false;
    // The raw generator, not a std distribution, so a seed gives the same run on every library.
    double roll = static_cast<double>(engine_.random()()) / 4294967296.0;
    return roll < fillRate;
}

}  // namespace sc
