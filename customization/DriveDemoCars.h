#pragma once
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

class FollowCamera;

// The test track's car: activates the car the garage selected (the saved "SelectedCar" indexes
// Cars, which hold the game's cars in garage order, all inactive) and points the follow camera at
// it. An index with no car drives car 0 and says so in the log.
class DriveDemoCars : public Component {
  public:
    std::vector<Ref<GameObject>> Cars;
    Ref<FollowCamera> followCamera;
    int carindex = 0;  // out: the car driven

    void Start() override;

    SC_REFLECT(DriveDemoCars) { t.SC_FIELD(Cars).SC_FIELD(followCamera).SC_FIELD(carindex); }
};

}  // namespace sc
