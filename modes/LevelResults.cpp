/*
 * Turns a count of physics steps into a finish time, stars, a stored best and the panel's text.
 * BeginRun arms the clock and clears the last attempt, FixedUpdate advances it, and FinishRun
 * stops it and hands the time to level_records for grading and keeping. FinishRun without a
 * BeginRun before it does nothing, so one attempt yields one result.
 */
#include "modes/LevelResults.h"

#include <cmath>

#include "modes/LevelStars.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"
#include "profile/LevelRecords.h"

namespace sc {

void LevelResults::BeginRun(int level, const LevelStars* stars, const std::string& levelName) {
    level_ = level;
    steps_ = 0;
    runSeconds = 0;
    earnedStars = 0;
    newBest = false;
    running_ = true;
    held_ = false;
    // Zero limits stand for "no usable ladder"; they also keep the previous level's times from
    // grading this one.
    threeStars_ = twoStars_ = 0;
    if (stars && stars->Sound()) {
        threeStars_ = stars->threeStarSeconds;
        twoStars_ = stars->twoStarSeconds;
    } else {
        // Every finish then earns one star: the level still plays.
        Log::Error("LevelResults: " + mode + " level " + std::to_string(level) +
                   (levelName.empty() ? "" : " (" + levelName + ")") +
                   (stars ? " has star times that are no ladder (threeStarSeconds " +
                                std::to_string(stars->threeStarSeconds) + ", twoStarSeconds " +
                                std::to_string(stars->twoStarSeconds) + ")"
                          : " has no LevelStars"));
    }
    if (GameObject* mark = newBestMark.get()) mark->SetActive(false);
    if (Text* t = hitsText.get()) t->text.clear();
}

void LevelResults::FixedUpdate() {
    if (!running_ || held_) return;
    ++steps_;
    // Multiplying the whole count, rather than adding a step each time, keeps rounding errors from
    // piling up.
    runSeconds = static_cast<float>(steps_ * static_cast<double>(engine().time.fixedDeltaTime));
}

void LevelResults::FinishRun(int hits) {
    if (!running_) return;
    running_ = false;
    // Computed again in double because runSeconds is only a float. With a step of 0.02 s, 1500
    // steps give 30 s, kept as 30000 ms.
    const double seconds = steps_ * static_cast<double>(engine().time.fixedDeltaTime);
    const int ms = static_cast<int>(std::lround(seconds * 1000));
    earnedStars = level_records::StarsFor(seconds, threeStars_, twoStars_, hits);
    // Starts as this run's own result, so without a save store the best label shows the time just
    // driven and newBest stays false.
    level_records::Record kept{ms, earnedStars};
    if (SaveStore* store = engine().store()) {
        const level_records::Outcome out =
            level_records::Keep(*store, mode, level_, ms, earnedStars);
        newBest = out.newBest;
        kept = out.kept;
    }
    if (Text* t = timeText.get()) t->text = "TIME  " + level_records::FormatTime(ms);
    if (Text* t = bestText.get()) t->text = "BEST  " + level_records::FormatTime(kept.bestMs);
    if (Text* t = starsText.get()) t->text = level_records::StarsText(earnedStars);
    if (Text* t = hitsText.get())
        t->text = hits > 0 ? "Hit " + std::to_string(hits) +
                                 (hits == 1 ? " obstacle" : " obstacles") + ": one star less"
                           : "";
    if (GameObject* mark = newBestMark.get()) mark->SetActive(newBest);
}

}  // namespace sc
