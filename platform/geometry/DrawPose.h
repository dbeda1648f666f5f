#pragma once
#include <glm/glm.hpp>

namespace sc {

class GameObject;

namespace geometry {

// Where to draw `object` when the clock is `stepFraction` (0..1) into the next fixed step: under
// a transform whose StepPose says it moved in the last step, part way between the two poses;
// otherwise, or once code has moved it since, its transform's world matrix.
glm::mat4 DrawMatrix(const GameObject& object, double stepFraction);

}  // namespace geometry
}  // namespace sc
