/*
 * Writes the target speed and reward on the sign once, at Start, so later changes to either do not
 * reach the text; the facing is renewed every frame.
 */
#include "modes/SpeedCamera.h"

#include <string>

#include "modes/GameplayManager.h"
#include "platform/core/GameObject.h"

namespace sc {

void SpeedCamera::Start() {
    if (Text* t = maxSpeedText.get()) t->text = std::to_string(maxSpeed) + " KM/h";
    if (Text* t = rewardText.get()) t->text = "Reward: " + std::to_string(reward) + "$";
}

void SpeedCamera::Update() {
    CalCulateRotation();
}

void SpeedCamera::CalCulateRotation() {
    GameplayManager::FaceAlongCar(transform(), player);
}

}  // namespace sc
