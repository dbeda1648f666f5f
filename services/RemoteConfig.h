#pragma once
#include "platform/ads/AppOpenAd.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "services/AdsManager.h"

namespace sc {

// Signs in anonymously, fetches the remote configuration once per run and applies its ads switch.
// Nothing waits for it: until a fetch completes, ads stay off.
class RemoteConfig : public Component {
  public:
    Ref<AdsManager> adsManager;
    Ref<AppOpenAd> _appOpenAdObject;

    void Start() override;
    void Update() override;
    // Services and sign-in; false when there are no cloud services to sign in to.
    bool InitializeRemoteConfigAsync();
    // `origin`: 0 defaults, 1 cached from an earlier run, 2 fetched now.
    void ApplyRemoteConfig(int origin);
    void ShowAppOpenAd();

    SC_REFLECT(RemoteConfig) {
        t.SC_FIELD(adsManager).SC_FIELD(_appOpenAdObject).SC_OP(ShowAppOpenAd);
    }

  private:
    bool listening_ = false;
};

}  // namespace sc
