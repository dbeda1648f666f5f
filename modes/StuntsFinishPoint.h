#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class StuntsGameplay;

// The finish gate's volume: the car entering it completes the course, once per scene load.
class StuntsFinishPoint : public Component {
  public:
    Ref<StuntsGameplay> _stuntsGameplay;  // unset: the scene's stunt controller

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

    SC_REFLECT(StuntsFinishPoint) { t.SC_FIELD(_stuntsGameplay); }
};

}  // namespace sc
