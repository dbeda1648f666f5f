/*
 * Delegates the turning to GameplayManager on every update, passing along its own car reference.
 */
#include "props/ImageLookAt.h"

#include "modes/GameplayManager.h"
#include "platform/core/Transform.h"

namespace sc {

void ImageLookAt::Update() {
    GameplayManager::FaceAlongCar(transform(), player);
}

}  // namespace sc
