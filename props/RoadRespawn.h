#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Puts the player's car back on the road when it leaves the drivable world: below `minHeight`
// (in the water, through a gap) or outside the square of half-size `worldExtent` around the
// origin. The car lands on the nearest point of the road network, `spawnHeight` above it,
// upright, heading along the road the way it was more nearly heading, and at rest.
//
// `roads` holds the network as road centrelines, each [x0, z0, x1, z1] on the ground (y = 0).
// Without a `car` of its own it takes the free drive's player car.
class RoadRespawn : public Component {
  public:
    Ref<GameObject> car;
    std::vector<glm::vec4> roads;
    float minHeight = -5;
    float worldExtent = 500;
    float spawnHeight = 0.6f;
    float laneOffset = 0;  // to the right of the centreline, along the new heading
    int respawnCount = 0;

    // Where a car at `position` facing `forward` is put back: its position and its heading.
    struct Placement {
        glm::vec3 position{0};
        glm::vec3 heading{0, 0, 1};
    };
    // False when there is no road to put it on.
    bool NearestRoadPoint(glm::vec3 position, glm::vec3 forward, Placement& out) const;
    bool OutOfWorld(glm::vec3 position) const;

    void Update() override;
    // Puts the car back now, wherever it is (a "reset car" button may call it).
    void Respawn();

    SC_REFLECT(RoadRespawn) {
        t.SC_FIELD(car)
            .SC_FIELD(roads)
            .SC_FIELD(minHeight)
            .SC_FIELD(worldExtent)
            .SC_FIELD(spawnHeight)
            .SC_FIELD(laneOffset)
            .SC_FIELD(respawnCount)
            .SC_OP(Respawn);
    }

  private:
    GameObject* Car();
};

}  // namespace sc
