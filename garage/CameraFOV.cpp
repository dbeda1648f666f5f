/*
 * Steps a camera's field of view toward a requested value, one step per Update, until the easing
 * flag clears.
 */
#include "garage/CameraFOV.h"

namespace sc {

// From 20 to 60 at speed 1, the step that reads 59 writes 60 and clears `easing`; `current` is
// left at 59.
void CameraFOV::Ease(Camera& camera, float& current, float required, float speed, bool& easing) {
    current = camera.fieldOfView;
    if (current < required) {
        camera.fieldOfView += speed;
        if (current >= required - 1) easing = false;
    } else if (current > required) {
        camera.fieldOfView -= speed;
        if (current <= required + 1) easing = false;
    }
}

void CameraFOV::Update() {
    if (!canStartFOV) return;
    if (Camera* cam = _camera.get()) Ease(*cam, currentFOV, requiredFOV, FOVSpeed, canStartFOV);
}

void CameraFOV::ApplyFOVSetting(float fov) {
    requiredFOV = fov;
    canStartFOV = true;
}

}  // namespace sc
