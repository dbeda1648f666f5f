#pragma once
// Line and volume tests; they build what joined since the last step first.
#include <vector>

#include "platform/physics/bullet/World.h"

namespace sc::physics {

bool Raycast(World& w, glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
             RaycastHit* hit, bool hitTriggers);
bool SphereCast(World& w, glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                const CastFilter& filter, RaycastHit* hit);
std::vector<Collider*> OverlapSphere(World& w, glm::vec3 center, float radius, uint32_t layerMask,
                                     bool hitTriggers);

}  // namespace sc::physics
