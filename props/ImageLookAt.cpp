#include "props/ImageLookAt.h"

#include "modes/GameplayManager.h"
#include "platform/core/Transform.h"

namespace sc {

void ImageLookAt::Update() {
    if (GameObject* car = player.get()) {
        transform().SetRotation(Transform::LookRotation(car->transform().forward()));
        return;
    }
    if (GameplayManager* gm = GameplayManager::instance.get())
        if (GameObject* car = gm->PlayerCar.get()) player.Reset(car);
}

}  // namespace sc
