// The ads settings (assets/ads.json), read as the provider reads them when its engine first needs
// it. A file that reads must hold values in the ranges the provider relies on.
#include <cmath>

#include "fuzz/support/FuzzSupport.h"
#include "platform/ads/AdsProvider.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace {

void CheckKind(const sc::AdsSettings::Kind& k) {
    if (!(k.fillRate >= 0 && k.fillRate <= 1)) sc::fuzz::Fail("fill rate outside 0..1");
    if (!std::isfinite(k.loadSeconds) || k.loadSeconds < 0 || !std::isfinite(k.showSeconds) ||
        k.showSeconds < 0)
        sc::fuzz::Fail("ad seconds negative or not finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sc;
    fuzz::QuietLog();
    const auto file = fuzz::OverlayAssets() / "ads.json";
    fuzz::WriteFile(file, data, size);

    AdsSettings settings;
    std::string error;
    if (LoadAdsSettings(file, settings, error)) {
        CheckKind(settings.interstitial);
        CheckKind(settings.rewarded);
        CheckKind(settings.appOpen);
        if (settings.houseMessages.empty()) fuzz::Fail("no house message");
        if (!(settings.bannerRefreshSeconds >= 1)) fuzz::Fail("banner refresh under a second");
    } else if (error.empty()) {
        fuzz::Fail("a settings file failed with no message");
    }

    static const Registry registry;
    Engine engine(registry, {.assets = fuzz::OverlayAssets(), .seed = 1});
    auto provider = AdsProvider::Of(engine);
    for (AdKind k : {AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen})
        provider->Fills(provider->kind(k).fillRate);
    return 0;
}
