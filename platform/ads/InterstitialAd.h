#pragma once
#include "platform/ads/FullScreenAd.h"

namespace sc {

// The provider's interstitial: ready query and present.
class InterstitialAd : public FullScreenAd {
  public:
    AdKind kind() const override { return AdKind::Interstitial; }
    SC_REFLECT(InterstitialAd) { t.inherit<FullScreenAd>(); }
};

}  // namespace sc
