#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// The rim models of one wheel, item i being rim i. It sits on the wheel or on a holder under it
// (a model's wheel node cannot take components in scene data, so the car's holder is mounted
// there, see PartMount).
class RimContainer : public Component {
  public:
    std::vector<Ref<GameObject>> rims;

    // The wheel's container: on the wheel itself, else the first under it.
    static RimContainer* Of(GameObject* wheel);
    void Show(int index, bool shown);

    SC_REFLECT(RimContainer) { t.SC_FIELD(rims); }
};

}  // namespace sc
