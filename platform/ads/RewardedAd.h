#pragma once
#include "platform/ads/FullScreenAd.h"
#include "platform/core/Event.h"

namespace sc {

// The provider's rewarded ad. Its reward event fires, on the main thread, when a showing's
// countdown runs to its end. The event's scene-data bindings stay when the run-time callbacks are
// removed.
class RewardedAd : public FullScreenAd {
  public:
    Event onUserEarnedReward;

    AdKind kind() const override { return AdKind::Rewarded; }
    int rewardCount() const { return rewards_; }
    SC_REFLECT(RewardedAd) { t.inherit<FullScreenAd>().SC_FIELD(onUserEarnedReward); }

  protected:
    void OnCountdownEnd() override;

  private:
    int rewards_ = 0;
};

}  // namespace sc
