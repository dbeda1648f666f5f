#pragma once
#include <string>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

class LevelStars;

// Times each attempt at a level and shows its result on the completed panel: the time, the
// level's best, the stars the time earned from the level's LevelStars, and "NEW BEST" when it
// beats the kept best (keys::BestTime and keys::Stars under `mode`).
//
// The clock counts physics steps while the attempt is driven: from the first step after the car
// stands on its start (the first frame the player has it) to the step the finish comes in. A
// pause stops the steps (time scale 0) and so the clock; so does a full-screen ad holding the
// game, and a failed run waiting on its panel (Hold).
class LevelResults : public Component {
  public:
    std::string mode = "Stunts";
    // The completed panel's labels; any may be unset.
    Ref<Text> timeText;
    Ref<Text> bestText;
    Ref<Text> starsText;
    Ref<Text> hitsText;           // the star a hit cost, when it did
    Ref<GameObject> newBestMark;  // shown when the finish is the level's quickest
    // The attempt so far, and what its finish earned (0 before the finish).
    float runSeconds = 0;
    int earnedStars = 0;
    bool newBest = false;

    // A new attempt at `level` (its LevelStars, when it has one, sets the stars).
    void BeginRun(int level, const LevelStars* stars, const std::string& levelName = {});
    // While held (a failed run on its panel) the clock stands.
    void Hold(bool held) { held_ = held; }
    // The finish: stops the clock, keeps the result and fills the panel. `hits` above 0 costs a
    // star.
    void FinishRun(int hits = 0);

    bool running() const { return running_; }
    int runSteps() const { return steps_; }

    void FixedUpdate() override;

    SC_REFLECT(LevelResults) {
        t.SC_FIELD(mode)
            .SC_FIELD(timeText)
            .SC_FIELD(bestText)
            .SC_FIELD(starsText)
            .SC_FIELD(hitsText)
            .SC_FIELD(newBestMark)
            .SC_FIELD(runSeconds)
            .SC_FIELD(earnedStars)
            .SC_FIELD(newBest);
    }

  private:
    int level_ = 0;
    int steps_ = 0;
    bool running_ = false;
    bool held_ = false;
    float threeStars_ = 0;
    float twoStars_ = 0;
};

}  // namespace sc
