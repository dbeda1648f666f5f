/*
 * Decides when the player's car has finished the level and reports it once. A plain bay completes
 * straight from the trigger entry; a bay with conditions only remembers the car there, and
 * FixedUpdate tests speed and position on each step until they hold or the car leaves. Both paths
 * end in Complete.
 */
#include "modes/ParkingFinishPoint.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "modes/ParkingGameplay.h"
#include "modes/PlayerTag.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/CarController.h"

namespace sc {

void ParkingFinishPoint::OnTriggerEnter(Collider& other) {
    GameObject* car = PlayerCarBehind(other);
    if (!car) return;
    ++touching_;
    if (!carInside && slowerThanKmh <= 0) {
        Complete();
        return;
    }
    waiting_.Reset(car);
}

void ParkingFinishPoint::OnTriggerExit(Collider& other) {
    if (!IsPlayerCollider(other)) return;
    // Entries and exits are counted per collider: if two of the car's have entered and one leaves,
    // the count is 1 and the car is still waited for.
    touching_ = std::max(0, touching_ - 1);
    if (touching_ == 0) waiting_.Reset(nullptr);
}

void ParkingFinishPoint::FixedUpdate() {
    GameObject* car = waiting_.get();
    if (!car) return;
    if (slowerThanKmh > 0) {
        const auto* cc = car->GetComponent<CarController>();
        // The limit itself is too fast: at slowerThanKmh 5, a speed of exactly 5 keeps waiting. A
        // car without a CarController never passes.
        if (!cc || cc->speed >= slowerThanKmh) return;
    }
    if (carInside && !Holds(*car)) return;
    Complete();
}

bool ParkingFinishPoint::Holds(const GameObject& car) const {
    const auto* bay = gameObject().GetComponent<BoxCollider>();
    if (!bay) return false;
    // Working in the bay's own space lets a turned bay be tested with plain half-size limits.
    const glm::mat4 toBay = glm::inverse(gameObject().transform().WorldMatrix());
    const glm::vec3 half = bay->size * 0.5f;
    bool any = false;
    bool inside = true;
    const_cast<GameObject&>(car).ForEach([&](GameObject& o) {
        const auto* box = o.GetComponent<BoxCollider>();
        if (!box || box->isTrigger || !inside) return;
        any = true;
        const glm::mat4 m = o.transform().WorldMatrix();
        for (int i = 0; i < 8 && inside; ++i) {
            // The three low bits of i pick the signs of x, y and z, so i = 5 is the corner at +x,
            // -y, +z.
            const glm::vec3 corner =
                box->center +
                box->size * 0.5f * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            const glm::vec3 local = glm::vec3(toBay * m * glm::vec4(corner, 1)) - bay->center;
            // Height is left out. With half sizes 2 and 3, a corner at x 1.9, z -2.8 is inside and
            // one at x 2.1 is not.
            inside = std::abs(local.x) <= half.x && std::abs(local.z) <= half.z;
        }
    });
    // A car with no solid box has nothing to measure and does not count as parked.
    return any && inside;
}

void ParkingFinishPoint::Complete() {
    waiting_.Reset(nullptr);
    // The bay reacts once: its volume is switched off before anything else happens.
    if (auto* volume = gameObject().GetComponent<Collider>()) volume->SetEnabled(false);
    SetEnabled(false);
    // A bay placed from a prefab may leave the controller to be found: the scene has one.
    ParkingGameplay* g = _parkingGameplay.get();
    if (!g) g = engine().FindComponent<ParkingGameplay>();
    if (g) g->LevelCompleted();
}

}  // namespace sc
