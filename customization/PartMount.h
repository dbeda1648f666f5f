#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Puts its object under a node of a car's model (a wheel, a mount point) when the car wakes, so
// parts listed in the car's prefab ride with that node; its local pose is then relative to the
// node (see VehicleProprties). A model's nodes take no children in scene data, hence the move.
// `replaces`, if set, is the model's own part at that place, hidden once the prefab's parts take
// over.
class PartMount : public Component {
  public:
    Ref<GameObject> mount;
    Ref<GameObject> replaces;

    // Moves the object under the mount (once). The car calls it when it wakes, before its look is
    // applied and before its children wake.
    void Attach();

    SC_REFLECT(PartMount) { t.SC_FIELD(mount).SC_FIELD(replaces).SC_OP(Attach); }
};

}  // namespace sc
