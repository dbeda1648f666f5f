#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/CarController.h"

namespace sc {

// Puts an Autopilot at a car's wheel: after every physics step it reads the car, asks the pilot
// and sets the controller's inputs for the next step (taking them from the player meanwhile).
// Nothing else touches the car: no forces, no teleports. Made in code (the `autopilot` script
// command); it lets go of the car when it is disabled or the car has gone.
class AutopilotDriver : public Component {
  public:
    AutopilotDriver();
    ~AutopilotDriver() override;

    // Call before the driver's object is activated.
    void Drive(CarController& car, std::vector<Autopilot::Point> points);

    CarController* car() const { return car_.get(); }
    const Autopilot* pilot() const { return pilot_.get(); }
    // The car's body was made kinematic under the pilot: a level's end froze it.
    bool levelEnded() const { return levelEnded_; }
    int steps() const { return steps_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Hook;
    void AfterStep();
    void Apply(const DriveInputs& in);
    void Release();

    Ref<CarController> car_;
    std::unique_ptr<Autopilot> pilot_;
    std::unique_ptr<Hook> hook_;
    bool hooked_ = false;
    bool levelEnded_ = false;
    int steps_ = 0;
    float wheelbase_ = 2.6f;
};

}  // namespace sc
