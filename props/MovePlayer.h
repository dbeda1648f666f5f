#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// A trigger on a moving platform that takes the player's car into the platform's hierarchy while
// the car is on it, and out again when it leaves, keeping the car's world pose both times. The
// carrying itself is done by the physics (the platform is a kinematic body; the car rides it by
// contact), so the car goes where the platform goes and drives off it normally. Only where the
// free drive runs (its GameplayManager names the car).
class MovePlayer : public Component {
  public:
    Ref<GameObject> SetCarParent;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Moves `object` under `parent` (nullptr: a root of its scene) where it stands in the world.
    static void Reparent(GameObject& object, GameObject* parent);

    SC_REFLECT(MovePlayer) { t.SC_FIELD(SetCarParent); }
};

}  // namespace sc
