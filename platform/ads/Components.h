#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "platform/ads/AdLoadingNotice.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerAd.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Registry.h"

namespace sc {

inline void RegisterAdsComponents(Registry& r) {
    r.Add<AppOpenAd>();
    r.Add<BannerAd>();
    r.Add<InterstitialAd>();
    r.Add<RewardedAd>();
    r.Add<AdLoadingNotice>();
}

}  // namespace sc
