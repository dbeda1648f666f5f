/*
 * Switches a group of objects on and off as player colliders enter and leave this object's
 * trigger. Start sets the initial state and enables the box collider; the two trigger handlers
 * drive the group from then on.
 */
#include "props/Optimizer.h"

#include "modes/PlayerTag.h"
#include "platform/render/Render.h"

namespace sc {

void Optimizer::Start() {
    // With the flag off, the group keeps the state it already has until the first entry or exit.
    if (isDisabledOnStart)
        if (GameObject* group = parent.get()) group->SetActive(false);
    colliderTrigger.Reset(gameObject().GetComponent<BoxCollider>());
    if (BoxCollider* box = colliderTrigger.get()) box->SetEnabled(true);
}

void Optimizer::OnTriggerEnter(Collider& other) {
    if (!IsPlayerCollider(other)) return;
    if (GameObject* group = parent.get()) group->SetActive(true);
    if (Camera* cam = _followCamera.get()) cam->farClipPlane = static_cast<float>(_cameraFar);
}

void Optimizer::OnTriggerExit(Collider& other) {
    if (!IsPlayerCollider(other)) return;
    if (GameObject* group = parent.get()) group->SetActive(false);
}

}  // namespace sc
