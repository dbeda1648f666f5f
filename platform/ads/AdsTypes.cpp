#include "platform/ads/AdLoadingNotice.h"
#include "platform/ads/BannerAd.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Registry.h"

namespace sc {

// AppOpenAd is registered with the platform's first types (the splash uses it).
void RegisterAdsTypes(Registry& r) {
    r.Add<BannerAd>("BannerAd");
    r.Add<InterstitialAd>("InterstitialAd");
    r.Add<RewardedAd>("RewardedAd");
    r.Add<AdLoadingNotice>("AdLoadingNotice");
}

}  // namespace sc
