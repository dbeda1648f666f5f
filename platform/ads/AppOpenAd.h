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

    static void Reflect(TypeBuilder<AppOpenAd>& t) {
        t.inherit<FullScreenAd>().op("LoadAd", &AppOpenAd::LoadAd).op("ShowAd", &AppOpenAd::ShowAd);
    }
};

}  // namespace sc
