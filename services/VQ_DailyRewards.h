#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"
#include "services/VQ_CustomRewardMethods.h"

namespace sc {

// The seven-day login reward: owns the claim times, the countdown and the claim. A reward becomes
// claimable `nextRewardDelay` hours after the last claim; the panel opens by itself when it is.
class VQ_DailyRewards : public Component {
  public:
    enum class SystemType { Daily = 0, Hourly = 1 };

    static inline Ref<VQ_DailyRewards> instance;

    SystemType systemType = SystemType::Daily;
    Ref<GameObject> rewardsCanvas;
    Ref<GameObject> remainingTimeObject;
    Ref<GameObject> claimButton;
    Sprite iconCashSprite;
    Sprite iconDiamondSprite;
    Sprite iconSpecialSprite;
    Ref<VQ_CustomRewardMethods> rewardMethods;
    std::vector<Ref<Button>> rewardsButton;
    Ref<Text> Timer;
    std::string timecounter;
    double nextRewardDelay = 23.0;
    float checkForRewardDelay = 2.0f;
    int nextRewardIndex = 0;
    bool isRewardReady = false;
    double NextRewardTime = 0;  // Unix seconds; 0 until a claim time is known

    void OnEnable() override;
    void Start() override;
    void Update() override;

    void Initialize();
    void OpenDailyRewards();
    void CloseDailyRewards();
    void ClaimReward();
    void ScheduleTime();
    void UpdateRewardUI();
    void ActivateReward();
    void DeactivateReward();
    Routine CheckForRewards();

    // The reward value of the day about to be claimed (0 without buttons).
    int CurrentRewardValue() const;
    // "hh:mm:ss" of a time span: hours 0..23 (whole days dropped), a negative span by its size.
    static std::string FormatRemaining(double seconds);

    SC_REFLECT(VQ_DailyRewards) {
        t.SC_FIELD(systemType)
            .SC_FIELD(rewardsCanvas)
            .SC_FIELD(remainingTimeObject)
            .SC_FIELD(claimButton)
            .SC_FIELD(iconCashSprite)
            .SC_FIELD(iconDiamondSprite)
            .SC_FIELD(iconSpecialSprite)
            .SC_FIELD(rewardMethods)
            .SC_FIELD(rewardsButton)
            .SC_FIELD(Timer)
            .SC_FIELD(timecounter)
            .SC_FIELD(nextRewardDelay)
            .SC_FIELD(checkForRewardDelay)
            .SC_FIELD(nextRewardIndex)
            .SC_FIELD(isRewardReady)
            .SC_OP(Initialize)
            .SC_OP(OpenDailyRewards)
            .SC_OP(CloseDailyRewards)
            .SC_OP(ClaimReward)
            .SC_OP(ScheduleTime)
            .SC_OP(UpdateRewardUI)
            .SC_OP(ActivateReward)
            .SC_OP(DeactivateReward);
    }

  private:
    double Now();
    // The last claim's time; nothing when never claimed. A text that no longer parses (the
    // culture changed) is replaced by now, so it can neither pay twice nor lock for ever.
    std::optional<double> ClaimTime();
    void TintDay(size_t index, bool enabled);
    RoutineHandle check_;
};

}  // namespace sc
