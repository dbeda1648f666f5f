#pragma once
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// One exhaust outlet of a car, on a child object placed where the pipe ends. The car's
// CarController says when its exhaust spits (engineRunning, throttleInput, boostInput, engineRPM
// and the exhaustFlame option); the flame drawn at the outlet reads those and this.
//
// flamePreview: show the flames now, whatever the engine does (a garage showing the option).
class CarExhaust : public Component {
  public:
    bool flamePreview = false;

    SC_REFLECT(CarExhaust) { t.SC_FIELD(flamePreview); }
};

}  // namespace sc
