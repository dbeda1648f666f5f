#include "props/Optimizer.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"

namespace sc {

bool Optimizer::IsPlayer(const Collider& other) {
    if (other.gameObject().CompareTag("Player")) return true;
    const Rigidbody* body = other.attachedRigidbody();
    return body && body->gameObject().CompareTag("Player");
}

void Optimizer::Start() {
    if (isDisabledOnStart)
        if (GameObject* group = parent.get()) group->SetActive(false);
    colliderTrigger.Reset(gameObject().GetComponent<BoxCollider>());
    if (BoxCollider* box = colliderTrigger.get()) box->SetEnabled(true);
}

void Optimizer::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    if (GameObject* group = parent.get()) group->SetActive(true);
    if (Camera* cam = _followCamera.get()) cam->farClipPlane = static_cast<float>(_cameraFar);
}

void Optimizer::OnTriggerExit(Collider& other) {
    if (!IsPlayer(other)) return;
    if (GameObject* group = parent.get()) group->SetActive(false);
}

}  // namespace sc
