/*
 * Computes the matrix that places a unit cube over the object's box volume.
 */
#include "props/BoxGizmo.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace sc {

bool BoxGizmo::GizmoMatrix(glm::mat4& out) const {
    if (!ShowGizmo) return false;
    glm::vec3 center{0}, size{1};
    if (const BoxCollider* box = gameObject().GetComponent<BoxCollider>()) {
        center = box->center;
        size = box->size;
    }
    // The scale applies first, then the center, then the world matrix: with size 2 and center 1, a
    // corner at 0.5 goes to 1, then to 2 in the object's frame.
    out = glm::scale(glm::translate(transform().WorldMatrix(), center), size);
    return true;
}

}  // namespace sc
