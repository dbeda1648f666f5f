#pragma once

namespace sc {

class Engine;
class GameObject;
class CarController;

// The car the player drives now: the active controller that takes control (a ghost or a parked car
// has none), found through the engine's index of controllers, so asking every frame is cheap.
CarController* DrivenCar(const Engine& engine);
GameObject* DrivenCarObject(const Engine& engine);

}  // namespace sc
