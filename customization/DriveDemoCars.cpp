/*
 * Picks the test track's car from the saved selection, activates it and hands it to the follow
 * camera.
 */
#include "customization/DriveDemoCars.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"
#include "platform/vehicle/FollowCamera.h"
#include "profile/SaveKeys.h"

namespace sc {

void DriveDemoCars::Start() {
    // Without a store, the selection is car 0.
    const int saved = engine().store() ? engine().store()->ReadInt(keys::SelectedCar) : 0;
    carindex = saved;
    if (saved < 0 || saved >= static_cast<int>(Cars.size()) || !Cars[saved]) {
        Log::Warning("DriveDemoCars: no car at SelectedCar " + std::to_string(saved) +
                     ", driving car 0");
        carindex = 0;
    }
    // Checks again because car 0 may be missing too: with an empty list, 0 < 0 fails and nothing
    // is activated.
    GameObject* car = carindex < static_cast<int>(Cars.size()) ? Cars[carindex].get() : nullptr;
    if (!car) return;
    car->SetActive(true);
    if (FollowCamera* cam = followCamera.get()) cam->SetTarget(*car);
}

}  // namespace sc
