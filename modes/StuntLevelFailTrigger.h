#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class StuntsGameplay;

// A fail volume (a drop, a pit): the car entering it ends the attempt. It fires once per scene
// load; after a respawn only the other fail volumes still react.
class StuntLevelFailTrigger : public Component {
  public:
    Ref<StuntsGameplay> _stuntsGameplay;  // unset: the scene's stunt controller

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

    SC_REFLECT(StuntLevelFailTrigger) { t.SC_FIELD(_stuntsGameplay); }
};

}  // namespace sc
