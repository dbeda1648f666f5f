#include "customization/PartMount.h"

#include "platform/core/GameObject.h"

namespace sc {

void PartMount::Attach() {
    GameObject* target = mount.get();
    if (!target || target == gameObject().parent()) return;
    // A mount inside this object would take the object out of the tree.
    for (const GameObject* o = target; o; o = o->parent())
        if (o == &gameObject()) return;
    gameObject().SetParent(target);
    if (GameObject* old = replaces.get()) old->SetActive(false);
}

}  // namespace sc
