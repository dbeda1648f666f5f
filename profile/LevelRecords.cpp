/*
 * Checks, updates and formats the results kept for a level. Keep starts from what Read finds, and
 * Read turns missing and damaged values alike into 0, so a damaged entry is replaced by the next
 * finish as if it were the first. Time and stars are judged separately, so one finish may improve
 * either alone.
 */
#include "profile/LevelRecords.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"

namespace sc::level_records {

namespace {

// A value of the other kind reads as the default, so this one tells a text from a number.
constexpr int kNotANumber = INT_MIN;

// The stored integer under `key` when it lies in [1, most]; 0 when the key is missing; -1 when it
// holds anything else, with `error` saying what.
int ReadChecked(const SaveStore& store, const std::string& key, int most, std::string* error) {
    if (!store.Contains(key)) return 0;
    const int v = store.ReadInt(key, kNotANumber);
    if (v >= 1 && v <= most) return v;
    if (error) {
        if (!error->empty()) *error += "; ";
        *error +=
            "\"" + key + "\" holds " +
            (v == kNotANumber ? "\"" + store.ReadText(key) + "\" (a text)" : std::to_string(v)) +
            ", not a value from 1 to " + std::to_string(most);
    }
    return -1;
}

}  // namespace

Record Read(const SaveStore& store, std::string_view mode, int level, std::string* error) {
    Record r;
    // Damage comes back as -1; raising it to 0 makes it read as no finish yet.
    r.bestMs = std::max(0, ReadChecked(store, keys::BestTime(mode, level), kLongestMs, error));
    r.stars = std::max(0, ReadChecked(store, keys::Stars(mode, level), kMaxStars, error));
    return r;
}

Outcome Keep(SaveStore& store, std::string_view mode, int level, int ms, int stars) {
    std::string error;
    Outcome out;
    out.kept = Read(store, mode, level, &error);
    if (!error.empty())
        Log::Error("save store: " + error + "; the level's result is written over it");
    // Clamped before comparing, so what is written passes ReadChecked later; a time of 0 would
    // read as no finish, so it becomes 1.
    ms = std::clamp(ms, 1, kLongestMs);
    stars = std::clamp(stars, 1, kMaxStars);
    // An equal time is not a new best and writes nothing.
    if (out.kept.bestMs == 0 || ms < out.kept.bestMs) {
        out.newBest = true;
        out.kept.bestMs = ms;
        store.WriteInt(keys::BestTime(mode, level), ms);
    }
    if (stars > out.kept.stars) {
        out.kept.stars = stars;
        store.WriteInt(keys::Stars(mode, level), stars);
    }
    return out;
}

int StarsFor(double seconds, float threeStarSeconds, float twoStarSeconds, int hits) {
    int stars = seconds <= threeStarSeconds ? 3 : seconds <= twoStarSeconds ? 2 : 1;
    // Five hits cost the same single star as one.
    if (hits > 0) --stars;
    return std::max(1, stars);
}

int TotalStars(const SaveStore& store, std::string_view mode, int levels) {
    int total = 0;
    for (int i = 0; i < levels; ++i) total += Read(store, mode, i).stars;
    return total;
}

std::string FormatTime(int ms) {
    ms = std::max(0, ms);
    // Rounding comes before the split so that it carries: 59996 ms gives 6000 hundredths and shows
    // 1:00.00, not 0:60.00.
    const int hundredths = (ms + 5) / 10;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

std::string StarsText(int stars) {
    stars = std::clamp(stars, 0, kMaxStars);
    std::string s;
    if (stars > 0) {
        s += "<color=#FFC21A>";
        for (int i = 0; i < stars; ++i) s += "\u2605";
        s += "</color>";
    }
    if (stars < kMaxStars) {
        s += "<color=#FFFFFF40>";
        for (int i = stars; i < kMaxStars; ++i) s += "\u2605";
        s += "</color>";
    }
    return s;
}

}  // namespace sc::level_records
