#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace sc {

// A loose piece's world pose as the missions keep it: the rotation as a quaternion in a vec4
// (x, y, z, w), which scene data and dumps can hold.
inline glm::vec4 PackRotation(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat UnpackRotation(glm::vec4 v) {
    return glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
}

// Puts a piece back where it stood. A piece put back comes to rest there: the speed it flew with
// would otherwise carry it off again the moment its body returns.
inline void PlacePiece(GameObject& piece, glm::vec3 position, glm::vec4 rotation) {
    piece.transform().SetPosition(position);
    piece.transform().SetRotation(UnpackRotation(rotation));
    if (Rigidbody* body = piece.GetComponent<Rigidbody>()) {
        body->SetVelocity(glm::vec3(0));
        body->SetAngularVelocity(glm::vec3(0));
    }
}

}  // namespace sc
