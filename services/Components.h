/*
 * Gathers the folder's component headers and adds their types to the Registry it is given. A type
 * needs both its header included above and its Add line in the function.
 */
#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "platform/core/Registry.h"
#include "services/AdsManager.h"
#include "services/AnalyticsEvents.h"
#include "services/DemoScript.h"
#include "services/GameplayAdTimer.h"
#include "services/InternetConnection.h"
#include "services/RatingManager.h"
#include "services/RemoteConfig.h"
#include "services/RewardedAdButton.h"
#include "services/SSTools.h"
#include "services/Scroller.h"
#include "services/Shopping.h"
#include "services/TouchAdTimer.h"
#include "services/VQ_CustomRewardMethods.h"
#include "services/VQ_DailyRewardButton.h"
#include "services/VQ_DailyRewards.h"

namespace sc {

// Inline, so several source files can include this header without clashing definitions.
// ToastLifetime has no header named after it in the list; it comes in through one of the others.
inline void RegisterServicesComponents(Registry& r) {
    r.Add<AdsManager>();
    r.Add<DemoScript>();
    r.Add<GameplayAdTimer>();
    r.Add<TouchAdTimer>();
    r.Add<RewardedAdButton>();
    r.Add<ToastLifetime>();
    r.Add<Shopping>();
    r.Add<Scroller>();
    r.Add<InternetConnection>();
    r.Add<RatingManager>();
    r.Add<RemoteConfig>();
    r.Add<AnalyticsEvents>();
    r.Add<VQ_DailyRewards>();
    r.Add<VQ_DailyRewardButton>();
    r.Add<VQ_CustomRewardMethods>();
}

}  // namespace sc
