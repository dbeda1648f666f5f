#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/Render.h"

namespace sc {

// Eases a camera's field of view to a target, a fixed step each frame.
class CameraFOV : public Component {
  public:
    Ref<Camera> _camera;
    float currentFOV = 0;
    float requiredFOV = 0;
    bool canStartFOV = false;
    float FOVSpeed = 1.0f;

    void Update() override;
    void ApplyFOVSetting(float fov);

    // One easing step of `camera` toward `required`, shared with the garage camera. The stop test
    // uses the value before the step, so the view lands exactly on a whole-step target.
    static void Ease(Camera& camera, float& current, float required, float speed, bool& easing);

    SC_REFLECT(CameraFOV) {
        t.SC_FIELD(_camera)
            .SC_FIELD(currentFOV)
            .SC_FIELD(requiredFOV)
            .SC_FIELD(canStartFOV)
            .SC_FIELD(FOVSpeed)
            .SC_OP(ApplyFOVSetting);
    }
};

}  // namespace sc
