#pragma once
#include <glm/glm.hpp>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Holds a HUD label (its RectTransform, anchored bottom left) over a point of the world, as the
// main camera sees it: the lettering of a roadside sign. The label's graphics are hidden while
// the point is behind the camera, farther than `maxDistance`, or its object is inactive.
class SignLabel : public Component {
  public:
    Ref<GameObject> target;
    glm::vec3 offset{0, 0, 0};  // from the target, in the world
    float maxDistance = 90;

    void LateUpdate() override;

    SC_REFLECT(SignLabel) { t.SC_FIELD(target).SC_FIELD(offset).SC_FIELD(maxDistance); }

  private:
    void Show(bool visible);
    int shown_ = -1;  // what Show last did: -1 not yet, 0 hidden, 1 shown
};

}  // namespace sc
