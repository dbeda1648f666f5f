/*
 * Tests how a level finish becomes stars and a stored record, and how damage to that record is
 * noticed. StarsFor rates a run, Keep merges a run into the store, Read and TotalStars take
 * records back out, and LevelRecordsWatch compares the store between checks. A record is two
 * integer keys per mode and level, such as StuntsBestTime_2 and StuntsStars_2, with times in
 * milliseconds. Several tests write those keys directly, so a change to the key format must be
 * made here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"
#include "profile/LevelRecords.h"
#include "profile/LevelRecordsWatch.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

namespace lr = level_records;

TEST(LevelRecords, StarsComeFromTheLevelsTimesAndAHitCostsOne) {
    struct Case {
        double seconds;
        int hits;
        int stars;
    };
    // Star times 18 s and 24.5 s.
    const Case cases[] = {
        {15.0, 0, 3}, {18.0, 0, 3}, {18.02, 0, 2}, {24.5, 0, 2}, {24.52, 0, 1},
        {600, 0, 1},  {15.0, 1, 2}, {15.0, 7, 2},  {20.0, 1, 1}, {90.0, 3, 1},
    };
    // Both limits are inclusive: 18.0 s still earns three stars and 18.02 s earns two. The
    // deduction is flat, so 7 hits cost the same as 1, and it stops at one star: 90 s with 3 hits
    // stays at 1.
    for (const Case& c : cases)
        EXPECT_EQ(lr::StarsFor(c.seconds, 18.0f, 24.5f, c.hits), c.stars)
            << c.seconds << " s with " << c.hits << " hits";
    // A level without star times: every finish earns one.
    EXPECT_EQ(lr::StarsFor(5.0, 0, 0, 0), 1);
}

TEST(LevelRecords, TheQuickestTimeAndTheMostStarsAreKept) {
    auto store = SaveStore::InMemory();
    lr::Outcome first = lr::Keep(*store, "Stunts", 2, 30000, 2);
    EXPECT_TRUE(first.newBest) << "the first finish is the best";
    EXPECT_EQ(store->ReadInt("StuntsBestTime_2"), 30000);
    EXPECT_EQ(store->ReadInt("StuntsStars_2"), 2);

    // Slower: the best stays, and so do the stars.
    lr::Outcome slower = lr::Keep(*store, "Stunts", 2, 41000, 1);
    EXPECT_FALSE(slower.newBest);
    // The returned record is the merged one, not the run just passed in: 41000 ms went in and
    // 30000 ms comes back.
    EXPECT_EQ(slower.kept.bestMs, 30000);
    EXPECT_EQ(store->ReadInt("StuntsBestTime_2"), 30000);
    EXPECT_EQ(store->ReadInt("StuntsStars_2"), 2);

    // As quick again is no new best; quicker is, and more stars are kept.
    EXPECT_FALSE(lr::Keep(*store, "Stunts", 2, 30000, 2).newBest);
    lr::Outcome quicker = lr::Keep(*store, "Stunts", 2, 29980, 3);
    EXPECT_TRUE(quicker.newBest);
    EXPECT_EQ(quicker.kept.bestMs, 29980);
    EXPECT_EQ(store->ReadInt("StuntsStars_2"), 3);

    // Stars earned by a slower run (a clean one after a quick one that hit a cone) still count.
    lr::Keep(*store, "Parking", 0, 14000, 2);
    // Time and stars are merged separately, so a kept record can match no single run: here 14000
    // ms comes from the first finish and 3 stars from the second.
    lr::Outcome clean = lr::Keep(*store, "Parking", 0, 15000, 3);
    EXPECT_FALSE(clean.newBest);
    EXPECT_EQ(clean.kept.bestMs, 14000);
    EXPECT_EQ(clean.kept.stars, 3);

    // Each mode and level has its own record.
    EXPECT_EQ(lr::Read(*store, "Parking", 2).bestMs, 0);
    // The last argument is how many levels to add up, counting from 0. Level 2 is the one Stunts
    // level with stars here, and levels without a record add nothing.
    EXPECT_EQ(lr::TotalStars(*store, "Stunts", 8), 3);
    EXPECT_EQ(lr::TotalStars(*store, "Parking", 8), 3);
}

TEST(LevelRecords, ADamagedValueIsNamedReadAsNoneAndWrittenOverByTheNextFinish) {
    // One damaged key of level 1. When text is true the key gets the text "fast" and value is
    // ignored.
    struct Case {
        const char* key;
        bool text;
        int value;
        const char* says;
    };
    const Case cases[] = {
        {"StuntsBestTime_1", true, 0, "\"StuntsBestTime_1\" holds \"fast\" (a text)"},
        {"StuntsBestTime_1", false, 0, "\"StuntsBestTime_1\" holds 0"},
        {"StuntsBestTime_1", false, -1500, "\"StuntsBestTime_1\" holds -1500"},
        {"StuntsBestTime_1", false, lr::kLongestMs + 1, "not a value from 1 to 86400000"},
        {"StuntsStars_1", false, 4, "\"StuntsStars_1\" holds 4, not a value from 1 to 3"},
        {"StuntsStars_1", true, 0, "\"StuntsStars_1\" holds \"fast\" (a text)"},
    };
    Log::SetEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        auto store = SaveStore::InMemory();
        store->WriteInt("CashValue", 1234);
        store->WriteInt("StuntsLevelUnlocked_2", 1);
        store->WriteInt("StuntsBestTime_0", 16000);
        store->WriteInt("StuntsStars_0", 3);
        store->WriteInt("StuntsBestTime_1", 25000);
        store->WriteInt("StuntsStars_1", 2);
        // Overwrites one half of the sound level 1 record stored above; the other half, 25000 ms
        // or 2 stars, stays in place.
        if (c.text)
            store->WriteText(c.key, "fast");
        else
            store->WriteInt(c.key, c.value);

        std::string error;
        const lr::Record r = lr::Read(*store, "Stunts", 1, &error);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(r.bestMs == 0 || r.stars == 0) << "the damaged half reads as none";
        EXPECT_TRUE(store->Contains(c.key)) << "reading leaves the value as it was";
        // The 3 stars of level 0 plus whatever Read made of level 1, so the total must treat
        // damage the same way as a single read.
        EXPECT_EQ(lr::TotalStars(*store, "Stunts", 2), 3 + r.stars);

        // Emptied so that the message looked for below can only come from Keep.
        Log::Clear();
        lr::Keep(*store, "Stunts", 1, 26000, 2);
        EXPECT_TRUE(Log::Contains(c.says));
        EXPECT_TRUE(lr::Read(*store, "Stunts", 1, &error).bestMs > 0);
        EXPECT_GE(store->ReadInt("StuntsStars_1"), 2);
        // Nothing else moved.
        EXPECT_EQ(store->ReadInt("CashValue"), 1234);
        EXPECT_EQ(store->ReadInt("StuntsLevelUnlocked_2"), 1);
        EXPECT_EQ(store->ReadInt("StuntsBestTime_0"), 16000);
        EXPECT_EQ(store->ReadInt("StuntsStars_0"), 3);
    }
    Log::SetEcho(true);
}

TEST(LevelRecords, TimesReadAsMinutesSecondsAndHundredths) {
    EXPECT_EQ(lr::FormatTime(0), "0:00.00");
    EXPECT_EQ(lr::FormatTime(15400), "0:15.40");
    // Rounds to the nearest hundredth before splitting off the minutes: 59995 ms becomes 60.00 s
    // and carries to 1:00.00, where splitting first would show 0:60.00.
    EXPECT_EQ(lr::FormatTime(59995), "1:00.00");
    EXPECT_EQ(lr::FormatTime(60404), "1:00.40");
    EXPECT_EQ(lr::FormatTime(754321), "12:34.32");
}

TEST(LevelRecords, TheWatchLetsResultsImproveAndReportsAnyOtherChange) {
    test::TestGame game;
    SaveStore& store = game.store();
    store.WriteInt("ParkingBestTime_3", 20000);
    store.WriteInt("ParkingStars_3", 2);
    // The watch is built after the records above are stored, so its first check finds nothing
    // changed.
    LevelRecordsWatch watch(game.engine());
    EXPECT_EQ(watch.Check(game.engine()), "");
    lr::Keep(store, "Parking", 3, 19000, 3);
    lr::Keep(store, "Stunts", 0, 15000, 1);
    EXPECT_EQ(watch.Check(game.engine()), "") << "quicker, more stars, a first finish";

    store.WriteInt("ParkingBestTime_3", 25000);
    // Compared with 19000, the value at the previous check, not with the 20000 the watch started
    // from: a passed improvement becomes the new reference.
    EXPECT_NE(watch.Check(game.engine()).find("Parking level 3: best time went from 19000 ms"),
              std::string::npos);
    // Zero stars is both out of range and a drop from 1, so one check returns both messages in a
    // single string.
    store.WriteInt("StuntsStars_0", 0);
    const std::string broken = watch.Check(game.engine());
    EXPECT_NE(broken.find("\"StuntsStars_0\" holds 0"), std::string::npos) << broken;
    EXPECT_NE(broken.find("Stunts level 0: stars went from 1 to 0"), std::string::npos) << broken;
}

}  // namespace
}  // namespace sc
