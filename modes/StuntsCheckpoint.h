#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class StuntsGameplay;
class StuntLevel;

// A checkpoint volume: the car passing through makes its marker the course's respawn point. It
// stays armed, so driving back through an earlier one moves the respawn point back.
class StuntsCheckpoint : public Component {
  public:
    Ref<StuntsGameplay> _stuntsGameplay;  // unset: the scene's stunt controller
    Ref<StuntLevel> _stuntLevel;          // unset: the course it is placed in
    int _checkpointIndex = 0;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

    SC_REFLECT(StuntsCheckpoint) {
        t.SC_FIELD(_stuntsGameplay).SC_FIELD(_stuntLevel).SC_FIELD(_checkpointIndex);
    }
};

}  // namespace sc
