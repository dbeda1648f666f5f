#pragma once
#include <string>
#include <string_view>

namespace sc {

class SaveStore;

// What a level's finishes leave in the save store: the quickest time (keys::BestTime, in
// milliseconds of game time) and the most stars any finish earned (keys::Stars). The mode is the
// key's front ("Stunts", "Parking").
namespace level_records {

inline constexpr int kMaxStars = 3;
// The longest time kept; a stored value above it is damage, not a run (a day of game time).
inline constexpr int kLongestMs = 24 * 60 * 60 * 1000;

struct Record {
    int bestMs = 0;  // 0: no finish yet
    int stars = 0;   // 0: no finish yet
};

// The level's record. A stored value that is no time or star count (a text, not above 0, out of
// range) reads as none, and `error`, when given, names the key and what it holds; the store keeps
// the value until a finish writes a sound one in its place.
Record Read(const SaveStore& store, std::string_view mode, int level, std::string* error = nullptr);

struct Outcome {
    bool newBest = false;  // this finish is the level's quickest (or its first)
    Record kept;           // the record after this finish
};
// Keeps a finish of `ms` with `stars`: the time when it is the first or quicker than the best,
// the stars when more than were kept. A damaged value is logged and written over.
Outcome Keep(SaveStore& store, std::string_view mode, int level, int ms, int stars);

// The stars of a finish: 3 at or under `threeStarSeconds`, 2 at or under `twoStarSeconds`, else
// 1; any hit (`hits` above 0) costs one, never below 1.
int StarsFor(double seconds, float threeStarSeconds, float twoStarSeconds, int hits);

// The stars kept over levels 0 to `levels` - 1 (damaged values count none).
int TotalStars(const SaveStore& store, std::string_view mode, int levels);

// "0:15.40": minutes, seconds and hundredths.
std::string FormatTime(int ms);
// Three stars as rich text, the earned ones gold, the others dim.
std::string StarsText(int stars);

}  // namespace level_records
}  // namespace sc
