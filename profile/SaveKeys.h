#pragma once
#include <string>
#include <string_view>

// The saved-state key set: the game's only storage format. Every key the game stores is named or
// built here, so stored installations keep reading what they wrote.
namespace sc::keys {

inline constexpr std::string_view CashValue = "CashValue";
inline constexpr std::string_view DiamondValue = "DiamondValue";
inline constexpr std::string_view SelectedCar = "SelectedCar";
inline constexpr std::string_view SelectedStuntLevel = "SelectedStuntLevel";
inline constexpr std::string_view SelectedParkingLevel = "SelectedParkingLevel";
inline constexpr std::string_view RatingCompleted = "RatingCompleted";
inline constexpr std::string_view RewardClaimDatetime = "Reward_Claim_Datetime";
inline constexpr std::string_view NextRewardDatetime = "NextReward_Datetime";
inline constexpr std::string_view NextRewardIndex = "Next_Reward_Index";
// The anonymous sign-in's installation id (a UUID), made once.
inline constexpr std::string_view InstallationId = "InstallationId";

inline constexpr std::string_view CarPrefix = "Car";
inline constexpr std::string_view StuntsLevelUnlockedPrefix = "StuntsLevelUnlocked_";
inline constexpr std::string_view ParkingLevelUnlockedPrefix = "ParkingLevelUnlocked_";

// The decimal text of a non-negative index: digits only, no sign, no leading zeros. A negative
// index has no key; it builds an empty one, which no reader uses.
std::string IndexText(int index);

// Index behind: "Car" + 3 = "Car3", "StuntsLevelUnlocked_" + 5.
std::string IndexBehind(std::string_view prefix, int index);
// Index in front: item 2 + "BodyPaintLockedIndex" = "2BodyPaintLockedIndex"; car 3 + "BodyPaint".
std::string IndexInFront(int index, std::string_view suffix);

inline std::string Car(int i) {
    return IndexBehind(CarPrefix, i);
}
inline std::string StuntsLevelUnlocked(int i) {
    return IndexBehind(StuntsLevelUnlockedPrefix, i);
}
inline std::string ParkingLevelUnlocked(int i) {
    return IndexBehind(ParkingLevelUnlockedPrefix, i);
}
// The best finished run of a mode's level, as a replay record: "ParkingBestRun_3",
// "StuntsBestRun_0".
inline constexpr std::string_view BestRunInfix = "BestRun_";
inline std::string BestRun(std::string_view mode, int level) {
    return std::string(mode) + IndexBehind(BestRunInfix, level);
}

// A level's results: its quickest finish in milliseconds of game time ("StuntsBestTime_0") and
// the most stars (1 to 3) any finish earned ("ParkingStars_3").
inline constexpr std::string_view BestTimeInfix = "BestTime_";
inline constexpr std::string_view StarsInfix = "Stars_";
inline std::string BestTime(std::string_view mode, int level) {
    return std::string(mode) + IndexBehind(BestTimeInfix, level);
}
inline std::string Stars(std::string_view mode, int level) {
    return std::string(mode) + IndexBehind(StarsInfix, level);
}
// Text: the mode ("Stunts", "Parking") whose level list the menu opens when it next starts (a
// results panel's LEVELS); erased as the menu reads it.
inline constexpr std::string_view OpenLevelList = "OpenLevelList";

// A flag is true only when it holds exactly 1.
inline bool IsSet(int value) {
    return value == 1;
}

}  // namespace sc::keys

namespace sc::keys {
// Read-add-write arithmetic for balances and counters. No lower bound; the sum stops at the limits
// of a stored 32-bit integer instead of wrapping round to the other sign.
int AddToBalance(int balance, int value);
}  // namespace sc::keys
