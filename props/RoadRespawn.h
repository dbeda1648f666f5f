#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace sc {

// Puts the player's car back on the road when it leaves the drivable world: at once below
// `minHeight` (in the water, through a gap), and after `outsideSeconds` outside the square of
// half-size `worldExtent` around the origin (through the barrier at the city's edge, onto the
// verge beyond). The car lands on the nearest point of the road network, `spawnHeight` above it,
// upright, heading along the road the way it was more nearly heading, and at rest; from near the
// edge or beyond it, on a road out of the warning's reach, heading back into the city.
//
// Within `warnDistance` of the square's edge, and beyond it, `warning` is shown with
// `warningText` saying so ("TURN BACK: the city ends here", then the count to the recovery).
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
    float laneOffset = 0;      // to the right of the centreline, along the new heading
    float outsideSeconds = 3;  // game seconds beyond the edge before the car is put back
    float warnDistance = 40;   // m inside the edge from which the warning shows
    Ref<GameObject> warning;
    Ref<Text> warningText;
    int respawnCount = 0;
    float outsideFor = 0;  // game seconds the car has been beyond the edge, this time

    // Where a car at `position` facing `forward` is put back: its position and its heading.
    struct Placement {
        glm::vec3 position{0};
        glm::vec3 heading{0, 0, 1};
    };
    // False when there is no road to put it on.
    bool NearestRoadPoint(glm::vec3 position, glm::vec3 forward, Placement& out) const;
    bool OutOfWorld(glm::vec3 position) const;
    // How far inside the square's edge `position` is (negative beyond it).
    float InsideBy(glm::vec3 position) const;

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
            .SC_FIELD(outsideSeconds)
            .SC_FIELD(warnDistance)
            .SC_FIELD(warning)
            .SC_FIELD(warningText)
            .SC_FIELD(respawnCount)
            .SC_FIELD(outsideFor)
            .SC_OP(Respawn);
    }

  private:
    GameObject* Car();
    void Warn(const std::string& text);
};

}  // namespace sc
