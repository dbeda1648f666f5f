// The levels' kept results: each input line "KEY=VALUE" is stored (a whole number as an int,
// anything else as text), then every level's record is read and a finish kept on it. Whatever is
// stored, a read names each damaged key, a finish leaves both values sound with the best no slower
// than the finish, and no other key changes.
#include <string>
#include <string_view>

#include "fuzz/support/FuzzSupport.h"
#include "platform/store/SaveStore.h"
#include "profile/LevelRecords.h"
#include "profile/SaveKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sc;
    namespace lr = level_records;
    fuzz::QuietLog();
    auto store = SaveStore::InMemory();
    int finishMs = 1;
    fuzz::StoreLines(*store, {reinterpret_cast<const char*>(data), size},
                     [&](const std::string&, std::optional<int32_t> n) {
                         if (n) finishMs = *n;
                     });

    for (const char* mode : {"Stunts", "Parking"})
        for (int level = 0; level < 4; ++level) {
            const std::string timeKey = keys::BestTime(mode, level);
            const std::string starsKey = keys::Stars(mode, level);
            std::string error;
            const lr::Record before = lr::Read(*store, mode, level, &error);
            if (before.bestMs < 0 || before.bestMs > lr::kLongestMs || before.stars < 0 ||
                before.stars > lr::kMaxStars)
                fuzz::Fail("a record read out of range");
            const bool timeDamaged = store->Contains(timeKey) && before.bestMs == 0;
            const bool starsDamaged = store->Contains(starsKey) && before.stars == 0;
            if (timeDamaged && error.find("\"" + timeKey + "\"") == std::string::npos)
                fuzz::Fail("a damaged best time without its key named: " + error);
            if (starsDamaged && error.find("\"" + starsKey + "\"") == std::string::npos)
                fuzz::Fail("damaged stars without their key named: " + error);
            if (!timeDamaged && !starsDamaged && !error.empty())
                fuzz::Fail("an error for sound values: " + error);

            SaveStore::Values others = store->All();
            others.erase(timeKey);
            others.erase(starsKey);
            const int stars = 1 + (finishMs & 3) % 3;
            const lr::Outcome out = lr::Keep(*store, mode, level, finishMs, stars);
            std::string after;
            const lr::Record kept = lr::Read(*store, mode, level, &after);
            if (!after.empty()) fuzz::Fail("a kept finish left damage: " + after);
            if (kept.bestMs < 1 || kept.stars < stars) fuzz::Fail("a finish was not kept");
            if (out.newBest != (before.bestMs == 0 || kept.bestMs < before.bestMs))
                fuzz::Fail("new best said wrongly");
            if (before.bestMs > 0 && kept.bestMs > before.bestMs) fuzz::Fail("the best got slower");
            SaveStore::Values now = store->All();
            now.erase(timeKey);
            now.erase(starsKey);
            if (now != others) fuzz::Fail("a finish changed another key");
        }
    return 0;
}
