#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/render/Render.h"

namespace sc {

// A zone that shows a group of objects only while the car is in it, so a city draws one district
// at a time. Entering also sets the follow camera's far clip to the zone's own distance; leaving
// leaves it as it is (the next zone's entry sets it again). Two zones sharing one group hide it
// when either is left. The zone's own object must sit outside the group it hides.
class Optimizer : public Component {
  public:
    bool isDisabledOnStart = true;
    Ref<BoxCollider> colliderTrigger;  // the box volume on this object, found at start
    Ref<GameObject> parent;            // the group's root
    Ref<Camera> _followCamera;
    int _cameraFar = 0;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    SC_REFLECT(Optimizer) {
        t.SC_FIELD(isDisabledOnStart)
            .SC_FIELD(colliderTrigger)
            .SC_FIELD(parent)
            .SC_FIELD(_followCamera)
            .SC_FIELD(_cameraFar);
    }
};

}  // namespace sc
