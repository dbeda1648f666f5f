/*
 * Counts and announces a reward when a rewarded ad's countdown ends.
 */
#include "platform/ads/RewardedAd.h"

#include "platform/core/Log.h"

namespace sc {

void RewardedAd::OnCountdownEnd() {
    ++rewards_;
    Log::Info("ads: rewarded ad earned its reward");
    onUserEarnedReward.Invoke();
}

}  // namespace sc
