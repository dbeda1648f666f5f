#pragma once
#include <glm/glm.hpp>
#include <vector>

namespace sc {

// What a driver gives a car for one physics step.
struct DriveInputs {
    float throttle = 0, brake = 0, steer = 0;  // 0..1, 0..1, -1 left .. 1 right
    bool boost = false, handbrake = false;
};

// A driver that follows a line of points with the pedals and the wheel alone, the way a player
// would: pure-pursuit steering toward a point a little ahead on the line, a speed controller on
// each point's speed (slowing in time for slower points), reversing toward points with a negative
// speed, and a stop on a final point of speed 0. It knows nothing of the engine, so it is tested
// on its own and drives any car whose controller takes these inputs.
//
// The car's pedals follow its controller: the brake at a standstill drives backward, and the
// throttle then brakes. The pilot therefore never presses the brake below walking pace going
// forward (that would reverse) and holds the handbrake instead to stand still.
class Autopilot {
  public:
    struct Point {
        glm::vec3 position{0};
        float kmh = 0;  // to pass it at; negative: reversing toward it; 0 on the last: stop there
        bool boost = false;
        bool handbrake = false;
        // Driven toward with the wheel centred and the throttle floored, whatever the line does
        // in the flat: through a loop, where the road climbs over itself and steering toward a
        // point on the ground would twist the car off it.
        bool straight = false;
    };
    // The car as the pilot sees it at the end of a step.
    struct Car {
        glm::vec3 position{0};
        glm::vec3 forward{0, 0, 1};
        float forwardSpeed = 0;   // m/s along forward, negative when rolling backward
        float wheelbase = 2.6f;   // m
        float steerDegrees = 20;  // full lock at this speed
    };

    explicit Autopilot(std::vector<Point> points);

    // The inputs for the next step.
    DriveInputs Step(const Car& car);

    // The point being driven toward.
    int target() const { return target_; }
    int pointCount() const { return static_cast<int>(points_.size()); }
    // Stopped on the last point (within stopTolerance), or driven past a last point that does
    // not ask for a stop.
    bool arrived() const { return arrived_; }

    // Tuning; the defaults suit the game's cars at parking and stunt speeds.
    float minLookAhead = 3.0f;      // m
    float lookAheadTime = 0.6f;     // s of the current speed added to the look-ahead
    float maxLookAhead = 14.0f;     // m
    float reachRadius = 2.0f;       // m: a point passing this close counts as passed
    float stopTolerance = 0.25f;    // m from the final point to call it a stop
    float deceleration = 3.5f;      // m/s² planned when slowing for a slower point
    float stopDeceleration = 1.8f;  // m/s² planned for a stop, so it ends gently and on the mark

  private:
    // Whether point i is where the car must stand still: the last point (speed 0) or the last
    // before the direction changes.
    bool IsStop(int i) const;
    // A point of speed 0 is reached the way the one before it was.
    bool Reverse(int i) const {
        for (; i >= 0; --i) {
            const float kmh = points_[static_cast<size_t>(i)].kmh;
            if (kmh != 0) return kmh < 0;
        }
        return false;
    }
    // The point `distance` metres on along the line from the car's projection onto the segment
    // leading to the target, never past the next stop.
    glm::vec2 LookAhead(glm::vec2 car, float distance) const;
    // Metres along the line from the car to point i (i >= target).
    float DistanceTo(glm::vec2 car, int i) const;
    float DesiredSpeed(glm::vec2 car) const;  // m/s, along the direction of travel

    std::vector<Point> points_;
    int target_ = 0;
    bool arrived_ = false;
    float stillFor_ = 0;  // steps spent standing at a stop
};

}  // namespace sc
