#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// A sign that turns with the car: every frame its forward axis is set to the car's heading
// (world up). Without a car of its own it takes the free-drive's player car, and turns from the
// next frame on; where there is no free drive it never turns.
class ImageLookAt : public Component {
  public:
    Ref<GameObject> player;
    void Update() override;
    SC_REFLECT(ImageLookAt) { t.SC_FIELD(player); }
};

}  // namespace sc
