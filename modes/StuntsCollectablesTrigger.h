#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class AudioSource;
class Collider;

enum class _RewardType { Cash = 0, Diamond = 1 };

// A pick-up on a course: the car driving through it takes it (once per scene load) and is paid
// its amount in cash or diamonds.
class StuntsCollectablesTrigger : public Component {
  public:
    _RewardType rewardType = _RewardType::Cash;
    int amount = 0;
    Ref<AudioSource> _collectedSound;
    Ref<Collider> _collider;  // unset: the collider on this object
    Ref<GameObject> _visual;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void CollectableObject();

    SC_REFLECT(StuntsCollectablesTrigger) {
        t.SC_FIELD(rewardType)
            .SC_FIELD(amount)
            .SC_FIELD(_collectedSound)
            .SC_FIELD(_collider)
            .SC_FIELD(_visual)
            .SC_OP(CollectableObject);
    }
};

}  // namespace sc
