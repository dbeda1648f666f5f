#pragma once
#include <glm/glm.hpp>
#include <optional>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/UiDrawable.h"

namespace sc {

// Shows the way to the level's next goal: a compass arrow near the top of the screen turned
// toward it as the camera looks, with the distance under it, and a marker over the goal itself
// while it is in view. The goal is read from the level played now, whatever its layout: in a
// stunt course the checkpoint after the one passed last, then the finish; in a parking level its
// bay. Nothing is shown once the level is failed or completed.
class WayMarker : public Component, public UiDrawable {
  public:
    float markerHeight = 2.5f;  // m above the goal the marker floats
    float topMargin = 104;      // reference pixels from the top to the compass's centre

    // Out, each frame.
    bool hasGoal = false;
    glm::vec3 goal{0};
    float distance = 0;      // m on the ground, car to goal
    float arrowDegrees = 0;  // clockwise from straight into the screen

    void LateUpdate() override;
    // Put away with the HUD under a panel: no goal is shown, whatever the last frame saw.
    void OnDisable() override;
    void DrawUi(render::UiPainter& painter, const render::Rect& rect, float scale) override;

    // The next goal of the level being played, for a car at `from`; nothing between levels.
    static std::optional<glm::vec3> NextGoal(const Engine& engine, glm::vec3 from);

    SC_REFLECT(WayMarker) {
        t.SC_FIELD(markerHeight)
            .SC_FIELD(topMargin)
            .SC_FIELD(hasGoal)
            .SC_FIELD(goal)
            .SC_FIELD(distance)
            .SC_FIELD(arrowDegrees);
    }

  private:
    std::optional<glm::vec2> onScreen_;  // the goal's marker, in window pixels
};

}  // namespace sc
