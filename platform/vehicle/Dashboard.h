#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/UiDrawable.h"

namespace sc {

class CarController;

// The current car's speed and revs, drawn as a small gauge at the bottom centre while visible.
// The car is `car` when set, else the one the player controls.
class Dashboard : public Component, public UiDrawable {
  public:
    Ref<CarController> car;
    bool visible = true;
    float KMH = 0;           // out: the car body's speed
    float RPM = 0;           // out
    std::string gear = "N";  // out: "R", "N" or "D"

    CarController* CurrentCar() const;

    void LateUpdate() override;
    void DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) override;
    bool overlay() const override { return true; }

    SC_REFLECT(Dashboard) {
        t.SC_FIELD(car).SC_FIELD(visible).SC_FIELD(KMH).SC_FIELD(RPM).SC_FIELD(gear);
    }
};

}  // namespace sc
