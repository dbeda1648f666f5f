#include "modes/DestructibleObjectReset.h"

#include "modes/PiecePose.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

namespace sc {

void DestructibleObjectReset::Start() {
    savedPosition = transform().position();
    savedRotation = PackRotation(transform().rotation());
    valueSaved = true;
}

void DestructibleObjectReset::OnEnable() {
    ResetObject();
}

void DestructibleObjectReset::ResetObject() {
    if (valueSaved) PlacePiece(gameObject(), savedPosition, savedRotation);
}

void DestructibleObjectReset::OnCollisionEnter(Collision& collision) {
    GameObject& other = collision.gameObject();
    bool player = other.CompareTag("Player") ||
                  (collision.rigidbody && collision.rigidbody->gameObject().CompareTag("Player"));
    if (!player) return;
    if (AudioSource* sound = gameObject().GetComponent<AudioSource>()) sound->Play();
}

}  // namespace sc
