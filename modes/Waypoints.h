#pragma once
#include <glm/vec4.hpp>
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// A level's driving line, for the autopilot that proves the level can be finished. The game
// itself never reads it. Each point is a world position and the speed to pass it at, in km/h;
// a negative speed reverses toward it. `boost` and `handbrake` list the points (by index) that
// are driven toward with boost or with the handbrake held, `straight` those driven toward with
// the wheel centred and the throttle floored (through a loop).
class Waypoints : public Component {
  public:
    std::vector<glm::vec4> points;
    std::vector<int> boost;
    std::vector<int> handbrake;
    std::vector<int> straight;

    SC_REFLECT(Waypoints) {
        t.SC_FIELD(points).SC_FIELD(boost).SC_FIELD(handbrake).SC_FIELD(straight);
    }
};

}  // namespace sc
