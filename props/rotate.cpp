/*
 * Turns the object at a rate independent of the frame rate.
 */
#include "props/rotate.h"

#include "platform/core/Engine.h"

namespace sc {

void rotate::LateUpdate() {
    transform().Rotate(axis * engine().time.deltaTime);
}

}  // namespace sc
