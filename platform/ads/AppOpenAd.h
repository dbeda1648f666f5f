#pragma once
#include "platform/ads/FullScreenAd.h"

namespace sc {

// The provider's app-open ad: loaded only when asked (the splash asks), shown once per load.
class AppOpenAd : public FullScreenAd {
  public:
    AppOpenAd() { autoLoad = false; }
    AdKind kind() const override { return AdKind::AppOpen; }

    bool IsAdLoaded() const { return IsReady(); }
    void LoadAd() { Load(); }
    void ShowAd() { Present(); }

    SC_REFLECT(AppOpenAd) { t.inherit<FullScreenAd>().SC_OP(LoadAd).SC_OP(ShowAd); }
};

}  // namespace sc
