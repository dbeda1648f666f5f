/*
 * Turns by a fixed angle per update: 2 degrees at 60 updates a second makes 120 degrees a second.
 */
#include "props/CoinRotation.h"

#include "platform/core/Transform.h"

namespace sc {

void CoinRotation::Update() {
    transform().Rotate({0, rotation, 0}, Transform::Space::World);
}

}  // namespace sc
