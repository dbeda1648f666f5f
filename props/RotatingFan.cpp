/*
 * Turns the object by a fixed angle, not scaled by time.
 */
#include "props/RotatingFan.h"

#include "platform/core/Transform.h"

namespace sc {

void RotatingFan::FixedUpdate() {
    transform().Rotate({0, 0, rotation}, Transform::Space::World);
}

}  // namespace sc
