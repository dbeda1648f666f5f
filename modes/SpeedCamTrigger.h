#pragma once
#include "modes/SpeedCamera.h"
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// The measuring volume of one speed camera. A pass at or above the target pays after a 4 s
// sequence on the city's result panel and retires the camera; a slower one plays the fail
// sequence and leaves it armed. Crawling through (under 7 m/s) is not measured at all.
class SpeedCamTrigger : public Component {
  public:
    static constexpr float kMinMeasuredSpeed = 7.0f;  // m/s

    Ref<SpeedCamera> speedCamera;
    int currentSpeed = 0;  // km/h, the last measured

    void OnTriggerEnter(Collider& other) override;
    void SpeedCamCompleted();
    void SpeedCamFailed();
    Routine CompleteAnimDelay();
    Routine FailedAnimDelay();

    SC_REFLECT(SpeedCamTrigger) {
        t.SC_FIELD(speedCamera)
            .SC_FIELD(currentSpeed)
            .SC_OP(SpeedCamCompleted)
            .SC_OP(SpeedCamFailed);
    }

  private:
    void WriteSpeed();
};

}  // namespace sc
