#include "platform/geometry/DrawPose.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

namespace sc::geometry {

glm::mat4 DrawMatrix(const GameObject& object, double stepFraction) {
    glm::mat4 world = object.transform().WorldMatrix();
    // The nearest carrier up the hierarchy decides, as the nearest body moves what is below it.
    const Transform* carrier = nullptr;
    for (const GameObject* g = &object; g && !carrier; g = g->parent())
        if (g->transform().stepPose) carrier = &g->transform();
    if (!carrier) return world;
    const StepPose& s = *carrier->stepPose;
    if (s.pos == s.prevPos && s.rot == s.prevRot) return world;
    // Moved from code since the step: show where it is.
    if (glm::distance(carrier->position(), s.pos) > 1e-4f) return world;
    float a = static_cast<float>(std::clamp(stepFraction, 0.0, 1.0));
    glm::vec3 pos = glm::mix(s.prevPos, s.pos, a);
    glm::quat rot = glm::slerp(s.prevRot, s.rot, a);
    glm::mat4 shift = glm::translate(glm::mat4(1), pos) *
                      glm::mat4_cast(rot * glm::conjugate(s.rot)) *
                      glm::translate(glm::mat4(1), -s.pos);
    return shift * world;
}

}  // namespace sc::geometry
