#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// A level's star times, on the level's object: a finish at or under `threeStarSeconds` of game
// time earns three stars, at or under `twoStarSeconds` two, any other finish one. The three-star
// time sits close to the autopilot's (tools/gen_stunts.py and gen_parking.py keep both).
class LevelStars : public Component {
  public:
    float threeStarSeconds = 0;
    float twoStarSeconds = 0;

    // Whether the times make a ladder: both above 0, the three-star one the shorter.
    bool Sound() const { return threeStarSeconds > 0 && twoStarSeconds > threeStarSeconds; }

    SC_REFLECT(LevelStars) { t.SC_FIELD(threeStarSeconds).SC_FIELD(twoStarSeconds); }
};

}  // namespace sc
