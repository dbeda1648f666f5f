#pragma once
#include <glm/glm.hpp>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sc {

// Shuttles its object between two positions relative to its parent, forever: a leg of
// `MovingTime` game seconds, a rest of `WaitingTime`, the leg back, a rest. Give the object a
// kinematic Rigidbody and what rests on it is carried by the physics, as on a lift or a ferry.
class MovingPart : public Component {
  public:
    glm::vec3 pointA{0, 0, 0};
    glm::vec3 pointB{0, 0, 0};
    float MovingTime = 3;
    float WaitingTime = 2;

    void Start() override;
    // Hidden and shown again (a zone hiding its district), the shuttle goes on where it was; the
    // runtime stops an object's routines when it is deactivated.
    void OnEnable() override;
    void OnDisable() override;
    // A kinematic body being moved follows the leg on the physics clock, so what rides it sees an
    // even speed whatever the frame rate (frames and physics steps do not fall together).
    void FixedUpdate() override;
    // The endless shuttle; each leg is awaited before the rest begins.
    Routine StartMoving();
    // One leg: every frame the progress grows by the frame's game time over `duration`, and the
    // object's local position follows it; the last frame lands on `end` exactly.
    Routine MoveObject(GameObject& object, glm::vec3 start, glm::vec3 end, float duration);

  private:
    struct Leg {
        Ref<GameObject> object;
        glm::vec3 start{0}, end{0};
        double began = 0;  // game time at which its progress was 0
        double duration = 0;
    } leg_;
    RoutineHandle shuttle_, legRoutine_;
    double hiddenAt_ = -1;  // game time it was deactivated, while it is

  public:
    SC_REFLECT(MovingPart) {
        t.SC_FIELD(pointA).SC_FIELD(pointB).SC_FIELD(MovingTime).SC_FIELD(WaitingTime);
    }
};

}  // namespace sc
