/*
 * Scales the turn by frame time: at 30 degrees a second, a 0.02 s frame adds 0.6 degrees.
 */
#include "props/ConstantRotation.h"

#include "platform/core/Engine.h"

namespace sc {

void ConstantRotation::Update() {
    transform().Rotate({0, 0, rotationSpeed * engine().time.deltaTime});
}

}  // namespace sc
