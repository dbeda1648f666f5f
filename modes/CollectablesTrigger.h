#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Scene data gives it as its number.
enum class RewardType { Cash = 0, Diamond = 1 };

// The reward a breakable object pays when it breaks, with the city's pop-up and pick-up sound.
class CollectablesTrigger : public Component {
  public:
    RewardType rewardType = RewardType::Cash;
    int amount = 0;

    void CollectableObject();

    SC_REFLECT(CollectablesTrigger) {
        t.SC_FIELD(rewardType).SC_FIELD(amount).SC_OP(CollectableObject);
    }
};

}  // namespace sc
