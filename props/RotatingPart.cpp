#include "props/RotatingPart.h"

#include "platform/core/Transform.h"

namespace sc {

void RotatingPart::FixedUpdate() {
    const int i = static_cast<int>(angle);
    if (i < 0 || i > 2) return;  // scene data may hold any integer; no such axis, no turning
    glm::vec3 euler{0, 0, 0};
    euler[i] = Speed;
    transform().Rotate(euler);
}

}  // namespace sc
