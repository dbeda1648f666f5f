#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/UiDrawable.h"

namespace sc {

class VehicleSelection;

// The garage's card of the car on display: its name and three bars, top speed, acceleration
// (0-100 km/h) and handling (the turning circle). The figures are the physics' own, measured per
// car by tools/car_figures (which writes the lists below; a test measures again and holds them
// to it), in the order of the selection's cars. A bar is full at the best figure among the cars
// and a fifth full at the worst, so the differences read at a glance.
class CarStats : public Component, public UiDrawable {
  public:
    Ref<VehicleSelection> selection;
    std::vector<float> topSpeedKmh;
    std::vector<float> zeroTo100Seconds;
    std::vector<float> turningCircleM;

    // Out: what the card shows now.
    std::string carName;
    std::string topSpeed, acceleration, handling;  // "350 km/h", "5.3 s", "circle 15.0 m"
    std::vector<float> bars;                       // 0..1 each, in that order

    void Update() override;
    void DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) override;

    SC_REFLECT(CarStats) {
        t.SC_FIELD(selection)
            .SC_FIELD(topSpeedKmh)
            .SC_FIELD(zeroTo100Seconds)
            .SC_FIELD(turningCircleM)
            .SC_FIELD(carName)
            .SC_FIELD(topSpeed)
            .SC_FIELD(acceleration)
            .SC_FIELD(handling)
            .SC_FIELD(bars);
    }

  private:
    int shown_ = -1;
};

}  // namespace sc
