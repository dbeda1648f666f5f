/*
 * Turns the object once per Update, without scaling by frame time.
 */
#include "menu/ShineRotation.h"

#include "platform/core/Transform.h"

namespace sc {

void ShineRotation::Update() {
    transform().Rotate({0, 0, rotation}, Transform::Space::World);
}

}  // namespace sc
