#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"

namespace sc {

// A destruction mission: a group of breakable objects that is put back together (models shown,
// volumes armed, pieces home) each time the mission object is enabled, so it can be played again.
// The first three lists run in parallel, one entry per breakable object.
class DestructionMissionSettings : public Component {
  public:
    std::vector<Ref<GameObject>> glassModels;
    std::vector<Ref<Collider>> _colliders;
    std::vector<Ref<GameObject>> destructibleParents;
    std::vector<Ref<GameObject>> shatterParts;
    std::vector<glm::vec3> _positions;  // world, by index of shatterParts
    std::vector<glm::vec4> _rotations;  // world, as quaternions (x, y, z, w)
    bool isSaved = false;

    void OnEnable() override;
    void Start() override;

    SC_REFLECT(DestructionMissionSettings) {
        t.SC_FIELD(glassModels)
            .SC_FIELD(_colliders)
            .SC_FIELD(destructibleParents)
            .SC_FIELD(shatterParts)
            .SC_FIELD(_positions)
            .SC_FIELD(_rotations)
            .SC_FIELD(isSaved);
    }
};

}  // namespace sc
