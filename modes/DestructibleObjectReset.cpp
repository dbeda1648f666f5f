/*
 * Start records the piece's world pose, and each later enable puts it back there through
 * ResetObject.
 */
#include "modes/DestructibleObjectReset.h"

#include "modes/PiecePose.h"
#include "modes/PlayerTag.h"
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
    // Until Start has saved a pose the fields may still hold their defaults, and placing the piece
    // would send it to the world's origin.
    if (valueSaved) PlacePiece(gameObject(), savedPosition, savedRotation);
}

void DestructibleObjectReset::OnCollisionEnter(Collision& collision) {
    if (!collision.collider || !IsPlayerCollider(*collision.collider)) return;
    if (AudioSource* sound = gameObject().GetComponent<AudioSource>()) sound->Play();
}

}  // namespace sc
