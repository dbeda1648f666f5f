#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "modes/DestructionMissionSettings.h"
#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/UiDrawable.h"
#include "props/RoadRespawn.h"

namespace sc {

// The city's round map in a corner of the HUD: the roads within `range` metres of the car, the
// speed cameras still armed, the destruction missions' areas, and the car as an arrow in the
// middle. The map turns so the car always points up, or keeps north up ("MinimapNorthUp" in the
// store); a click or tap on the map switches between the two.
//
// The road layer comes from the road network's centrelines (the world's RoadRespawn), turned into
// road-wide strips once at Start; the cameras come from the engine's index of them and the areas
// from `missions`, each the ground its breakable objects stand on, worked out once too. A frame
// only moves and clips that handful of shapes.
class Minimap : public Component, public UiDrawable {
  public:
    Ref<GameObject> car;           // unset: the car the player drives
    Ref<RoadRespawn> roadNetwork;  // unset: the first in the scene
    std::vector<Ref<DestructionMissionSettings>> missions;
    float range = 220;     // m from the car to the map's rim
    float roadWidth = 16;  // m
    float areaMargin = 6;  // m round a mission's objects
    bool northUp = false;  // read from the store at Start; ToggleNorthUp changes both

    void Start() override;
    void LateUpdate() override;
    void DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) override;

    void ToggleNorthUp();

    // Where a point of the world lies on the map now, in metres from its centre with x to the
    // right and y up the screen; nothing when it is beyond the rim.
    std::optional<glm::vec2> MapPoint(glm::vec3 world) const;
    // The car arrow's turn on the screen, degrees clockwise from up: the car's heading when north
    // is up, always 0 when the map turns with the car.
    float arrowDegrees() const;

    // What the map shows now, in map metres as MapPoint gives them.
    struct Marker {
        enum class Kind { Camera, Mission, MissionDone } kind;
        glm::vec2 at;
    };
    std::vector<Marker> Markers() const;
    // The road strips and mission areas cut to the rim: polygons in map metres.
    std::vector<std::vector<glm::vec2>> RoadShapes() const;
    std::vector<std::vector<glm::vec2>> AreaShapes(std::vector<bool>* done = nullptr) const;

    SC_REFLECT(Minimap) {
        t.SC_FIELD(car)
            .SC_FIELD(roadNetwork)
            .SC_FIELD(missions)
            .SC_FIELD(range)
            .SC_FIELD(roadWidth)
            .SC_FIELD(areaMargin)
            .SC_FIELD(northUp)
            .SC_OP(ToggleNorthUp);
    }

  private:
    struct Area {
        std::vector<Ref<GameObject>> objects;  // whole while any is still active
        glm::vec2 lo{0}, hi{0};                // on the ground (x, z)
    };
    void Bake();
    GameObject* Car() const;
    glm::vec2 ToMap(glm::vec2 groundOffset) const;
    std::vector<glm::vec2> Clip(const std::vector<glm::vec2>& polygon) const;

    std::vector<std::vector<glm::vec2>> roads_;  // strips on the ground (x, z), made once
    std::vector<Area> areas_;
    std::vector<glm::vec2> rim_;        // the map's edge as a polygon, in map metres
    glm::vec2 centre_{0};               // the car on the ground (x, z)
    glm::vec2 up_{0, 1}, right_{1, 0};  // the ground directions the screen's up and right show
    glm::vec2 heading_{0, 1};           // the car's, on the ground
    bool baked_ = false;
};

}  // namespace sc
