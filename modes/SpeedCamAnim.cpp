/*
 * Sets two referenced objects to their opening state on enable, skipping an unset one.
 */
#include "modes/SpeedCamAnim.h"

#include "platform/core/GameObject.h"

namespace sc {

void SpeedCamAnim::OnEnable() {
    if (GameObject* a = anim.get()) a->SetActive(false);
    if (GameObject* i = icon.get()) i->SetActive(true);
}

}  // namespace sc
