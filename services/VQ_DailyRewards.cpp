/*
 * Runs the daily reward cycle from three saved values: the last claim time, the next reward time
 * and the index of the day to claim. Initialize loads them and starts CheckForRewards, which
 * repeatedly compares the clock with the last claim and switches the panel between ready and
 * waiting. Update separately redraws the countdown from NextRewardTime. ClaimReward saves the new
 * times, pays through rewardMethods, then moves to the next day and returns to the waiting state.
 */
#include "services/VQ_DailyRewards.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Culture.h"
#include "platform/device/Device.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"
#include "services/VQ_CustomRewardMethods.h"
#include "services/VQ_DailyRewardButton.h"

namespace sc {

namespace {
// The first two keys hold date texts in the current culture's format, the third a plain integer.
constexpr std::string_view kClaimKey = keys::RewardClaimDatetime;
constexpr std::string_view kNextKey = keys::NextRewardDatetime;
constexpr std::string_view kIndexKey = keys::NextRewardIndex;
}  // namespace

void VQ_DailyRewards::OnEnable() {
    // The day buttons look up instance in their own Start to get their sprites, so it has to be
    // set before that.
    instance.Reset(this);
}

void VQ_DailyRewards::Start() {
    Initialize();
}

void VQ_DailyRewards::Update() {
    ScheduleTime();
}

// Gives Unix seconds with a fraction, from the device's clock if there is one, otherwise from the
// system clock.
double VQ_DailyRewards::Now() {
    Device* device = engine().device();
    if (device) return device->Now();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void VQ_DailyRewards::Initialize() {
    SaveStore* store = engine().store();
    if (!store) return;
    // This time only feeds the countdown; whether a reward is ready is decided from the claim
    // time. An unreadable text leaves NextRewardTime unchanged.
    if (std::string next = store->ReadText(kNextKey); !next.empty()) {
        if (auto t = Culture::ParseDateTime(next)) NextRewardTime = static_cast<double>(*t);
    }
    nextRewardIndex = store->ReadInt(kIndexKey, 0);
    if (nextRewardIndex < 0 || nextRewardIndex >= static_cast<int>(rewardsButton.size())) {
        // The day list got shorter than the saved streak: start the cycle over rather than
        // index past it.
        if (nextRewardIndex != 0)
            Log::Warning("daily rewards: stored day " + std::to_string(nextRewardIndex) +
                         " is beyond the " + std::to_string(rewardsButton.size()) +
                         " days; starting at day 1");
        // Only the value in memory is reset; the saved index stays as it was until the next claim
        // writes it. With seven buttons, 6 is kept and 7 becomes 0.
        nextRewardIndex = 0;
    }
    if (store->ReadText(kClaimKey).empty()) isRewardReady = true;
    // Initialize can be called again, and without this stop each call would leave another check
    // loop running.
    StopAllCoroutines();
    check_ = StartCoroutine(CheckForRewards());
    UpdateRewardUI();
}

std::optional<double> VQ_DailyRewards::ClaimTime() {
    SaveStore* store = engine().store();
    if (!store || !store->Contains(kClaimKey)) return std::nullopt;
    std::string text = store->ReadText(kClaimKey);
    if (auto t = Culture::ParseDateTime(text)) return static_cast<double>(*t);
    Log::Warning("daily rewards: the last claim time \"" + text +
                 "\" is not a date in this culture (" + Culture::LocaleName() +
                 "); counting from now");
    // The stored texts are made from whole seconds, so the fraction is dropped to keep the
    // returned time equal to the saved one. CheckForRewards then sees about 0 hours elapsed, and
    // the full delay starts again.
    double now = std::floor(Now());
    store->WriteText(kClaimKey, Culture::FormatDateTime(static_cast<int64_t>(now)));
    store->WriteText(kNextKey, Culture::FormatDateTime(static_cast<int64_t>(now) + 86400));
    NextRewardTime = now + 86400;
    return now;
}

Routine VQ_DailyRewards::CheckForRewards() {
    for (;;) {
        if (auto claimed = ClaimTime()) {
            // With the default delay of 23, a claim 82800 seconds ago gives exactly 23.0 hours and
            // is ready; 82799 seconds is not. A clock behind the claim time gives negative hours
            // and counts as waiting.
            double hours = (Now() - *claimed) / 3600.0;
            if (hours >= nextRewardDelay)
                ActivateReward();
            else
                DeactivateReward();
        } else {
            // No claim time means nothing was ever claimed, so the first reward is available at
            // once.
            ActivateReward();
        }
        co_await WaitForSeconds(checkForRewardDelay);
    }
}

void VQ_DailyRewards::ActivateReward() {
    isRewardReady = true;
    UpdateRewardUI();
    if (remainingTimeObject) remainingTimeObject->SetActive(false);
    if (claimButton) claimButton->SetActive(true);
    // Every check repeats this while a reward waits, so a panel closed without claiming opens
    // again at the next check.
    OpenDailyRewards();
}

void VQ_DailyRewards::DeactivateReward() {
    isRewardReady = false;
    UpdateRewardUI();
    if (remainingTimeObject) remainingTimeObject->SetActive(true);
    if (claimButton) claimButton->SetActive(false);
}

void VQ_DailyRewards::OpenDailyRewards() {
    if (rewardsCanvas) rewardsCanvas->SetActive(true);
}

void VQ_DailyRewards::CloseDailyRewards() {
    if (rewardsCanvas) rewardsCanvas->SetActive(false);
}

void VQ_DailyRewards::TintDay(size_t index, bool enabled) {
    // There is no range check here: callers must pass an index below rewardsButton.size(). An
    // empty slot in the list is skipped.
    Button* button = rewardsButton[index].get();
    if (!button) return;
    button->interactable = enabled;
    Color c = enabled ? button->normalColor : button->disabledColor;
    if (auto* day = button->gameObject().GetComponent<VQ_DailyRewardButton>()) {
        if (day->rewardIcon) day->rewardIcon->color = c;
        if (day->rewardText) day->rewardText->color = c;
        if (day->dayText) day->dayText->color = c;
    }
}

void VQ_DailyRewards::UpdateRewardUI() {
    // At most one day is lit, the one at nextRewardIndex, and only while its reward is ready; the
    // rest get the disabled colour.
    for (size_t i = 0; i < rewardsButton.size(); ++i)
        TintDay(i, static_cast<int>(i) == nextRewardIndex && isRewardReady);
}

std::string VQ_DailyRewards::FormatRemaining(double seconds) {
    // For example, 93784 seconds is 26 h 3 min 4 s and prints "02:03:04"; -5.9 prints "00:00:05".
    // The remainders keep each part to two digits, so the text always fits the buffer.
    auto whole = static_cast<long long>(std::fabs(seconds));  // truncated, like a time span's parts
    char out[16];
    std::snprintf(out, sizeof out, "%02lld:%02lld:%02lld", whole / 3600 % 24, whole / 60 % 60,
                  whole % 60);
    return out;
}

void VQ_DailyRewards::ScheduleTime() {
    SaveStore* store = engine().store();
    // Before the first claim there is no next time, and counting from NextRewardTime at 0 would
    // show a meaningless span.
    if (!store || store->ReadText(kNextKey).empty()) return;
    timecounter = FormatRemaining(NextRewardTime - Now());
    if (Timer) Timer->text = "Next Reward: " + timecounter;
}

int VQ_DailyRewards::CurrentRewardValue() const {
    // The payout methods call this during a claim, so a bad index or an empty slot yields 0 rather
    // than an invalid access.
    if (nextRewardIndex < 0 || nextRewardIndex >= static_cast<int>(rewardsButton.size()) ||
        !rewardsButton[nextRewardIndex])
        return 0;
    auto* day = rewardsButton[nextRewardIndex]->gameObject().GetComponent<VQ_DailyRewardButton>();
    return day ? day->rewardValue : 0;
}

void VQ_DailyRewards::ClaimReward() {
    SaveStore* store = engine().store();
    // With an empty day list there is no day to pay, and the indexing below would have no element.
    if (!store || rewardsButton.empty()) return;
    auto now = static_cast<int64_t>(std::floor(Now()));
    store->WriteText(kClaimKey, Culture::FormatDateTime(now));
    // The countdown target is a fixed 24 hours (86400 seconds) after the claim, while readiness
    // follows nextRewardDelay.
    store->WriteText(kNextKey, Culture::FormatDateTime(now + 86400));
    // Reading the text back gives the countdown the same value that Initialize would load on the
    // next run.
    if (auto t = Culture::ParseDateTime(store->ReadText(kNextKey)))
        NextRewardTime = static_cast<double>(*t);
    TintDay(static_cast<size_t>(nextRewardIndex), false);
    auto* day =
        rewardsButton[nextRewardIndex]
            ? rewardsButton[nextRewardIndex]->gameObject().GetComponent<VQ_DailyRewardButton>()
            : nullptr;
    // This must come before the index moves on, since the payout takes its amount from the day at
    // nextRewardIndex. A Special day calls no payout here but still advances the cycle.
    if (day && rewardMethods) {
        if (day->_reward == VQ_DailyRewardButton::_Reward::Cash) rewardMethods->GiveCashReward();
        if (day->_reward == VQ_DailyRewardButton::_Reward::Diamond)
            rewardMethods->GiveDiamondReward();
    }
    // The last day wraps to the first: with seven buttons 5 becomes 6, and 6 becomes 0.
    nextRewardIndex =
        nextRewardIndex >= static_cast<int>(rewardsButton.size()) - 1 ? 0 : nextRewardIndex + 1;
    store->WriteInt(kIndexKey, nextRewardIndex);
    isRewardReady = false;
    // Switches to the countdown and hides the claim button immediately, without waiting for the
    // next periodic check.
    DeactivateReward();
}

}  // namespace sc
