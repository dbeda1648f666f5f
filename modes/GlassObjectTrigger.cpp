#include "modes/GlassObjectTrigger.h"

#include "modes/CollectablesTrigger.h"
#include "modes/PlayerTag.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace sc {

void GlassObjectTrigger::OnTriggerEnter(Collider& other) {
    if (!IsPlayerCollider(other)) return;
    // Once until reset, also when two of the car's colliders come in on one step.
    if (Collider* volume = _collider.get()) {
        if (!volume->enabled()) return;
        volume->SetEnabled(false);
    }
    if (AudioSource* s = particleSound.get()) s->Play();
    if (GameObject* model = glassModel.get()) model->SetActive(false);
    if (GameObject* pieces = destructibleParent.get()) pieces->SetActive(true);
    // Pieces are bodies whose origin is their own centre, so the push comes from the object's
    // centre: from each piece's own centre it would have no direction to push in.
    const glm::vec3 centre = transform().position();
    for (const Ref<GameObject>& part : scatterParts)
        if (GameObject* piece = part.get())
            if (Rigidbody* body = piece->GetComponent<Rigidbody>())
                body->AddExplosionForce(explosionForce, centre, explosionRadius, 0,
                                        ForceMode::Impulse);
    if (CollectablesTrigger* reward = gameObject().GetComponent<CollectablesTrigger>())
        reward->CollectableObject();
    Invoke("DisbaleDestructibles", kPiecesSeconds);
}

void GlassObjectTrigger::DisbaleDestructibles() {
    if (GameObject* pieces = destructibleParent.get()) pieces->SetActive(false);
}

}  // namespace sc
