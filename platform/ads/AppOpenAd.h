#pragma once
#include "platform/ads/FullScreenAd.h"

namespace sc {

// The provider's app-open ad: loaded only when asked (the splash asks), shown once per load. It
// greets the player as new or returning, as the game tells it before showing.
class AppOpenAd : public FullScreenAd {
  public:
    bool newPlayer = false;

    AppOpenAd() { autoLoad = false; }
    AdKind kind() const override { return AdKind::AppOpen; }
    std::string Subtitle() const override {
        return newPlayer ? "Welcome to Stunt City" : "Welcome back";
    }

    bool IsAdLoaded() const { return IsReady(); }
    void LoadAd() { Load(); }
    void ShowAd() { Present(); }

    SC_REFLECT(AppOpenAd) {
        t.inherit<FullScreenAd>().SC_FIELD(newPlayer).SC_OP(LoadAd).SC_OP(ShowAd);
    }
};

}  // namespace sc
