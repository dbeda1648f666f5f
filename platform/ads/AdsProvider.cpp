#include "platform/ads/AdsProvider.h"

#include <algorithm>
#include <map>

#include "platform/ads/FullScreenAd.h"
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

bool AdsProvider::MayShowFullScreen(AdKind k) const {
    if (fullScreenShowing()) return false;
    if (k == AdKind::Rewarded) return true;
    if (settings_.frequencyCapSeconds <= 0 || lastClosedAt_ < 0) return true;
    return engine_.time.unscaledTime - lastClosedAt_ + 1e-9 >= settings_.frequencyCapSeconds;
}

bool AdsProvider::fullScreenShowing() const {
    return std::any_of(showing_.begin(), showing_.end(),
                       [](const Ref<FullScreenAd>& r) { return r.get() != nullptr; });
}

void AdsProvider::NoteShown(FullScreenAd& ad) {
    ++shown_[static_cast<size_t>(ad.kind())];
    showing_.emplace_back(&ad);
}

void AdsProvider::NoteClosed(FullScreenAd& ad) {
    // An ad whose object has gone reads as absent and leaves the list too.
    showing_.erase(std::remove_if(showing_.begin(), showing_.end(),
                                  [&](const Ref<FullScreenAd>& r) { return !r || r.get() == &ad; }),
                   showing_.end());
    lastClosedAt_ = engine_.time.unscaledTime;
}

void AdsProvider::RunCovering(double realSeconds) {
    // A copy: a showing that ends here leaves the list.
    std::vector<Ref<FullScreenAd>> showing = showing_;
    for (auto& r : showing)
        if (FullScreenAd* ad = r.get()) ad->RunShowing(realSeconds);
    showing_.erase(std::remove_if(showing_.begin(), showing_.end(),
                                  [](const Ref<FullScreenAd>& r) { return !r; }),
                   showing_.end());
}

bool AdsProvider::Fills(float fillRate) {
    if (fillRate >= 1) return true;
    if (fillRate <= 0) return false;
    // The raw generator, not a std distribution, so a seed gives the same run on every library.
    double roll = static_cast<double>(engine_.random()()) / 4294967296.0;
    return roll < fillRate;
}

}  // namespace sc
