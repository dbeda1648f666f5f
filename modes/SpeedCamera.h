#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// A speed camera's post: its target speed and reward, the sign that shows them, and the facing
// that keeps the sign turned the way the car is heading.
class SpeedCamera : public Component {
  public:
    int maxSpeed = 0;  // km/h, whole; at least this passes
    int reward = 0;    // cash
    Ref<Text> maxSpeedText;
    Ref<Text> rewardText;
    Ref<GameObject> cameraCanvas;
    Ref<GameObject> player;  // taken from the city's car once there is one

    void Start() override;
    void Update() override;
    void CalCulateRotation();

    SC_REFLECT(SpeedCamera) {
        t.SC_FIELD(maxSpeed)
            .SC_FIELD(reward)
            .SC_FIELD(maxSpeedText)
            .SC_FIELD(rewardText)
            .SC_FIELD(cameraCanvas)
            .SC_FIELD(player)
            .SC_OP(CalCulateRotation);
    }
};

}  // namespace sc
