#include "props/MovePlayer.h"

#include "modes/GameplayManager.h"
#include "modes/PlayerTag.h"
#include "platform/physics/Collider.h"

namespace sc {

namespace {

GameObject* PlayerCarOf(Collider& other) {
    if (!IsPlayerCollider(other)) return nullptr;
    GameplayManager* gm = GameplayManager::instance.get();
    return gm ? gm->PlayerCar.get() : nullptr;
}

glm::vec3 LossyScale(const GameObject& o) {
    glm::vec3 s = o.transform().localScale();
    for (Transform* p = o.transform().parent(); p; p = p->parent()) s *= p->localScale();
    return s;
}

}  // namespace

void MovePlayer::Reparent(GameObject& object, GameObject* parent) {
    Transform& t = object.transform();
    const glm::vec3 pos = t.position();
    const glm::quat rot = t.rotation();
    const glm::vec3 scale = LossyScale(object);
    object.SetParent(parent);
    // A scaled platform would scale the car; keep its size as well as its pose. (A platform
    // scaled unevenly and turned against the car cannot hold it unsheared: scale the deck's
    // model, not the object the car rides.)
    glm::vec3 parentScale = parent ? LossyScale(*parent) : glm::vec3(1);
    glm::vec3 own = t.localScale();
    for (int i = 0; i < 3; ++i)
        if (parentScale[i] != 0) own[i] = scale[i] / parentScale[i];
    t.SetLocalScale(own);
    t.SetPosition(pos);
    t.SetRotation(rot);
}

void MovePlayer::OnTriggerEnter(Collider& other) {
    GameObject* car = PlayerCarOf(other);
    GameObject* platform = SetCarParent.get();
    if (!car || !platform || platform == car) return;
    for (Transform* p = platform->transform().parent(); p; p = p->parent())
        if (&p->gameObject() == car) return;  // a platform inside the car would loop the tree
    Reparent(*car, platform);
}

void MovePlayer::OnTriggerExit(Collider& other) {
    GameObject* car = PlayerCarOf(other);
    // Only from this platform: the car may already ride the next one, whose entry came first.
    Transform* parent = car ? car->transform().parent() : nullptr;
    if (!parent || &parent->gameObject() != SetCarParent.get()) return;
    Reparent(*car, nullptr);
}

}  // namespace sc
