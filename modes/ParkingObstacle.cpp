/*
 * Reports the player's car running into this object to the parking controller, merging contacts
 * that follow closely on one another.
 */
#include "modes/ParkingObstacle.h"

#include "modes/ParkingGameplay.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace sc {

void ParkingObstacle::OnCollisionEnter(Collision& collision) {
    const GameObject& other = collision.gameObject();
    const bool player =
        other.CompareTag("Player") ||
        (collision.rigidbody && collision.rigidbody->gameObject().CompareTag("Player"));
    if (!player) return;
    const double now = engine().time.fixedTime;
    const bool sameHit = now - lastContact_ < kSameHitSeconds;
    // Updated even for a repeated contact, so the window slides: contacts at 10.0, 10.6 and 11.4 s
    // are one hit, and 12.5 s starts another.
    lastContact_ = now;
    if (sameHit) return;
    ParkingGameplay* g = _parkingGameplay.get();
    if (!g) g = dynamic_cast<ParkingGameplay*>(engine().FindComponent("ParkingGameplay"));
    if (g) g->ObstacleHit();
}

}  // namespace sc
