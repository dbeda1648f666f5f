#pragma once
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// One stunt course: where the car starts, where it may respawn, and the checkpoint passed last.
class StuntLevel : public Component {
  public:
    Ref<GameObject> _startPosition;
    std::vector<Ref<GameObject>> _checkpoints;
    int _currentCheckpoint = 0;

    SC_REFLECT(StuntLevel) {
        t.SC_FIELD(_startPosition).SC_FIELD(_checkpoints).SC_FIELD(_currentCheckpoint);
    }
};

}  // namespace sc
