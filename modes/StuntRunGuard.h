#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class StuntsGameplay;

// Ends an attempt that cannot go on, through the same fail as a fail volume (the fail panel,
// then RESPAWN): the car has dropped below the course's road, or it has come to rest on its roof
// or side, or hung on a road's edge with its wheels in the air (two of them or more: the body
// rests on the edge and no wheel can drive it off). Unlike a fail volume it stays armed for the
// whole scene load, so a car that falls off the same edge twice fails twice.
class StuntRunGuard : public Component {
  public:
    Ref<StuntsGameplay> _stuntsGameplay;  // unset: the scene's stunt controller
    float belowHeight = 7.0f;             // m: the car's origin under this height fails at once
    float tiltDegrees = 65.0f;            // the car's up this far from the world's is on its side
    float restSpeed = 1.5f;               // m/s: slower than this counts as at rest
    float restSeconds = 2.0f;             // at rest on its roof, side or an edge this long fails

    void Awake() override;
    void FixedUpdate() override;

    // Game seconds the car has lain at rest on its roof, side or an edge (0 while it is not).
    float stuckSeconds() const { return stuck_; }

    SC_REFLECT(StuntRunGuard) {
        t.SC_FIELD(_stuntsGameplay)
            .SC_FIELD(belowHeight)
            .SC_FIELD(tiltDegrees)
            .SC_FIELD(restSpeed)
            .SC_FIELD(restSeconds);
    }

  private:
    float stuck_ = 0;
};

}  // namespace sc
