/*
 * Plays the daily reward calendar in a small generated scene and checks which day can be claimed,
 * what it pays and what is stored. A test opens the scene at a fixed clock time, moves the clock,
 * lets the game run long enough for the periodic check, then reads the panel, the buttons and the
 * store. Progress lives in a stored day index and two dates kept as text in the current culture,
 * so the date format itself is tested at the end.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/device/Culture.h"
#include "services/VQ_DailyRewardButton.h"
#include "services/VQ_DailyRewards.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

// Day i pays `values[i]` of `types[i]` (0 cash, 1 diamond, 2 special).
std::string RewardsScene(const std::vector<int>& types, const std::vector<int>& values) {
    std::string buttons, list;
    // Both vectors must have the same length, because `values` is read with indexes taken from
    // `types`. At least one day is needed: the comma after Claim is always written. Names count
    // from 0, so Day1 is the second day.
    for (size_t i = 0; i < types.size(); ++i) {
        std::string n = "Panel/Day" + std::to_string(i);
        list += (i ? ", \"" : "\"") + n + "\"";
        buttons += (i ? "," : "") + std::string(R"({"name": "Day)") + std::to_string(i) +
                   R"(", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "fields": {"normalColor": "#FFFFFFFF", "disabledColor": "#808080FF"}},
          {"type": "VQ_DailyRewardButton", "fields": {"_reward": )" +
                   std::to_string(types[i]) + R"(, "rewardDay": )" + std::to_string(i) +
                   R"(, "rewardValue": )" + std::to_string(values[i]) + R"(,
            "rewardIcon": "./Icon", "rewardText": "./Amount", "dayText": "./Day"}}],
          "children": [{"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
            {"name": "Amount", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
            {"name": "Day", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})";
    }
    // Panel starts inactive, so a test that finds it active knows the component opened it, not the
    // scene data.
    return R"({"objects": [
      {"name": "Rewards", "components": [
        {"type": "VQ_CustomRewardMethods", "fields": {"cashRewardID": "CashValue", "diamondRewardID": "DiamondValue"}},
        {"type": "VQ_DailyRewards", "fields": {"rewardsCanvas": "Panel", "remainingTimeObject": "Panel/Remaining",
          "claimButton": "Panel/Claim", "rewardMethods": "Rewards", "Timer": "Panel/Remaining/Timer",
          "iconCashSprite": "textures/menu_cash.png", "iconDiamondSprite": "textures/menu_diamond.png",
          "rewardsButton": [)" +
           list + R"(]}}]},
      {"name": "Panel", "active": false, "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Remaining", "children": [{"name": "Timer", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "Claim"}, )" +
           buttons + "]}]}";
}

class DailyRewardsTest : public ::testing::Test {
  protected:
    // The stored dates are text in the current culture, so it is fixed here. The setting is static
    // and would outlast the fixture, hence the second call in the destructor.
    DailyRewardsTest() { Culture::SetLocale("en_US"); }
    ~DailyRewardsTest() override { Culture::SetLocale(""); }
    // The clock is set before the load so that the component starts at t0. The store is not
    // cleared, which lets a test plant stored state before calling this.
    void Open(std::vector<int> types = {0, 1, 0, 2, 0, 1, 0},
              std::vector<int> values = {100, 5, 200, 0, 300, 10, 1000}) {
        game.device().SetClock(t0);
        game.WriteScene("A", RewardsScene(types, values));
        game.Load("A");
    }
    // Looked up on each call, because a test may load the scene a second time.
    VQ_DailyRewards& rewards() { return *VQ_DailyRewards::instance; }
    bool active(const char* path) { return game.engine().Find(path)->activeSelf(); }
    // Which day buttons take clicks, as a string of 0 and 1.
    std::string open() {
        std::string s;
        for (auto& b : rewards().rewardsButton) s += b->interactable ? '1' : '0';
        return s;
    }
    std::string timer() {
        return game.engine().Find("Panel/Remaining/Timer")->GetComponent<Text>()->text;
    }
    void Advance(double hours) {
        game.device().AdvanceClock(hours * 3600);
        game.Run(2.1);  // one pass of the check
    }
    int cash() { return game.store().ReadInt("CashValue"); }
    static constexpr double t0 = 1798020000;  // a December morning, whole seconds
    test::TestGame game;
};

TEST_F(DailyRewardsTest, FirstRunOffersDayOneAndOpensThePanel) {
    Open();
    EXPECT_EQ(open(), "1000000");
    EXPECT_TRUE(active("Panel"));
    EXPECT_TRUE(active("Panel/Claim"));
    EXPECT_FALSE(active("Panel/Remaining"));
    EXPECT_EQ(timer(), "");
    auto& day = *game.engine().Find("Panel/Day1")->GetComponent<VQ_DailyRewardButton>();
    EXPECT_EQ(day.dayText->text, "Day 2");
    EXPECT_EQ(day.rewardText->text, "Diamond: 5");
    EXPECT_EQ(day.rewardIcon->sprite.path, "textures/menu_diamond.png");
}

TEST_F(DailyRewardsTest, AClaimPaysLocksForTwentyThreeHoursAndCountsDownToTheNextDay) {
    Open();
    rewards().ClaimReward();
    EXPECT_EQ(cash(), 100);
    EXPECT_EQ(game.store().ReadText("Reward_Claim_Datetime"),
              Culture::FormatDateTime(static_cast<int64_t>(t0)));
    // The countdown aims 24 hours past the claim although the next day unlocks after 23, so a
    // claim opens with about an hour still on the timer.
    EXPECT_EQ(game.store().ReadText("NextReward_Datetime"),
              Culture::FormatDateTime(static_cast<int64_t>(t0) + 86400));
    EXPECT_EQ(game.store().ReadInt("Next_Reward_Index"), 1);
    game.Run(0.1);
    // After 0.1 seconds slightly less than 86400 remain. The fraction is cut off, not rounded up,
    // which gives 23:59:59.
    EXPECT_EQ(timer(), "Next Reward: 23:59:59");
    EXPECT_EQ(open(), "0000000");
    EXPECT_TRUE(active("Panel/Remaining"));
    EXPECT_FALSE(active("Panel/Claim"));

    // 22.99 hours are 82764 seconds, 36 short of the 82800 in 23 hours, and the next 0.02 hours
    // land 36 past it. Both margins exceed the few seconds the runs add.
    Advance(22.99);
    EXPECT_EQ(open(), "0000000");
    Advance(0.02);  // 23 hours after the claim, within one check
    EXPECT_EQ(open(), "0100000");
    EXPECT_TRUE(active("Panel/Claim"));
    rewards().ClaimReward();
    EXPECT_EQ(game.store().ReadInt("DiamondValue"), 5);
}

TEST_F(DailyRewardsTest, TheCycleWrapsAfterTheLastDayWhichPaysItsOwnValue) {
    Open();
    // Index 6 is the last of the seven days, so the claim below has to step to 0 instead of 7.
    game.store().WriteInt("Next_Reward_Index", 6);
    game.store().WriteText("Reward_Claim_Datetime",
                           Culture::FormatDateTime(static_cast<int64_t>(t0) - 3 * 86400));
    // Loading again makes the component start from the values just written.
    game.Load("A");
    EXPECT_EQ(open(), "0000001");  // three days missed: still the next day, at once
    rewards().ClaimReward();
    EXPECT_EQ(cash(), 1000);
    EXPECT_EQ(game.store().ReadInt("Next_Reward_Index"), 0);
}

TEST_F(DailyRewardsTest, ASpecialDayAdvancesWithoutPaying) {
    // The special day carries the value 50, so the missing cash key shows that its type, not a
    // zero value, prevents the payment.
    Open({2, 0}, {50, 60});
    rewards().ClaimReward();
    EXPECT_FALSE(game.store().Contains("CashValue"));
    EXPECT_EQ(game.store().ReadInt("Next_Reward_Index"), 1);
    EXPECT_TRUE(active("Panel/Remaining"));
}

TEST_F(DailyRewardsTest, AClosedPanelReopensWhileARewardWaits) {
    Open();
    rewards().CloseDailyRewards();
    EXPECT_FALSE(active("Panel"));
    game.Run(2.1);
    EXPECT_TRUE(active("Panel"));
}

TEST_F(DailyRewardsTest, AClockSetBackKeepsTheRewardLocked) {
    Open();
    rewards().ClaimReward();
    // The clock now stands 48 hours before the claim. That distance exceeds 23 hours, so a check
    // that ignored the sign would unlock here. Moving on by 71 hours ends 23 hours after the
    // claim.
    Advance(-48);
    EXPECT_EQ(open(), "0000000");
    Advance(48 + 23);
    EXPECT_EQ(open(), "0100000");
}

TEST_F(DailyRewardsTest, DamagedStoredStateNeitherCrashesNorPaysTwice) {
    game.store().WriteText("Reward_Claim_Datetime", "23.12.26, 10:00:00");  // another culture
    game.store().WriteText("NextReward_Datetime", "garbage");
    // Valid indexes for seven days are 0 to 6; 9 is dropped in favour of 0.
    game.store().WriteInt("Next_Reward_Index", 9);
    Open();
    EXPECT_TRUE(Log::Contains("is not a date in this culture"));
    EXPECT_TRUE(Log::Contains("stored day 9 is beyond the 7 days"));
    EXPECT_EQ(open(), "0000000");  // counted from now: locked, never a free claim
    EXPECT_EQ(rewards().nextRewardIndex, 0);
    Advance(23.01);
    EXPECT_EQ(open(), "1000000");
}

TEST(DailyRewardsFormat, RemainingTimeShowsHoursMinutesSecondsOfTheDay) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Whole days and the sign are dropped: 90061 is one day plus 3661 seconds and shows 01:01:01,
    // as does -3661, while exactly 86400 shows 00:00:00. Fractions are cut, so 86399.5 does not
    // become a full day.
    for (Case c : {Case{86399.5, "23:59:59"}, Case{86400, "00:00:00"}, Case{90061, "01:01:01"},
                   Case{-3661, "01:01:01"}, Case{59, "00:00:59"}})
        EXPECT_EQ(VQ_DailyRewards::FormatRemaining(c.seconds), c.text) << c.seconds;
}

TEST(CultureDateTime, RoundTripsInTheCulturesOwnForm) {
    for (const char* loc : {"en_US", "de_DE", "fr_FR", "ja_JP"}) {
        Culture::SetLocale(loc);
        std::string text = Culture::FormatDateTime(1798020000);
        auto back = Culture::ParseDateTime(text);
        ASSERT_TRUE(back) << loc << ": " << text;
        EXPECT_EQ(*back, 1798020000) << loc;
        // Parsing must use up the whole text; a valid date followed by anything else is refused.
        EXPECT_FALSE(Culture::ParseDateTime(text + " junk")) << loc;
        EXPECT_FALSE(Culture::ParseDateTime("")) << loc;
    }
    Culture::SetLocale("de_DE");
    // The same text that the damaged state test plants as unreadable under en_US is a valid date
    // here, so stored dates depend on the culture that wrote them.
    auto t = Culture::ParseDateTime("23.12.26, 10:00:00");
    ASSERT_TRUE(t);
    EXPECT_EQ(Culture::FormatDateTime(*t), "23.12.26, 10:00:00");
    Culture::SetLocale("");
}

}  // namespace
}  // namespace sc
