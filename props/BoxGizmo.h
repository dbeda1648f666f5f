#pragma once
#include <glm/glm.hpp>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// A design-time aid: marks an object whose box volume a scene tool may draw as a solid box in
// `boxColor`, in the object's own frame. The running game never draws it.
class BoxGizmo : public Component {
  public:
    bool ShowGizmo = false;
    Color boxColor{0.09f, 0.4f, 0.8f, 0.5f};

    // Where a tool would draw the box: the object's box volume (a unit box without one) in world
    // space; false when the gizmo is off.
    bool GizmoMatrix(glm::mat4& out) const;

    SC_REFLECT(BoxGizmo) { t.SC_FIELD(ShowGizmo).SC_FIELD(boxColor); }
};

}  // namespace sc
