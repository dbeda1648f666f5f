#include "platform/vehicle/Autopilot.h"

#include <algorithm>
#include <cmath>

namespace sc {

namespace {

glm::vec2 Flat(glm::vec3 v) {
    return {v.x, v.z};
}

}  // namespace

Autopilot::Autopilot(std::vector<Point> points) : points_(std::move(points)) {
    arrived_ = points_.empty();
}

bool Autopilot::IsStop(int i) const {
    const int last = pointCount() - 1;
    if (i >= last) return points_[static_cast<size_t>(last)].kmh == 0;
    return Reverse(i) != Reverse(i + 1) || points_[static_cast<size_t>(i)].kmh == 0;
}

float Autopilot::DistanceTo(glm::vec2 car, int i) const {
    float d = glm::length(Flat(points_[static_cast<size_t>(target_)].position) - car);
    for (int j = target_; j < i; ++j)
        d += glm::length(Flat(points_[static_cast<size_t>(j + 1)].position) -
                         Flat(points_[static_cast<size_t>(j)].position));
    return d;
}

glm::vec2 Autopilot::LookAhead(glm::vec2 car, float distance) const {
    // Walk the line from the car toward the target, then on along the segments of this run.
    glm::vec2 from = car;
    int i = target_;
    for (;;) {
        const glm::vec2 to = Flat(points_[static_cast<size_t>(i)].position);
        const float len = glm::length(to - from);
        if (len >= distance) return from + (to - from) * (distance / len);
        distance -= len;
        if (IsStop(i) || i + 1 >= pointCount()) {
            // Past a stop the aim runs on along the last segment, so the wheel stays steady
            // while the car creeps onto the mark.
            glm::vec2 dir =
                i > 0 ? to - Flat(points_[static_cast<size_t>(i - 1)].position) : to - car;
            if (glm::length(dir) < 1e-4f) dir = to - car;
            if (glm::length(dir) < 1e-4f) return to;
            return to + glm::normalize(dir) * distance;
        }
        from = to;
        ++i;
    }
}

float Autopilot::DesiredSpeed(glm::vec2 car) const {
    // Toward a stop the speed of the point before it still holds: a stop slows the car further,
    // never speeds it up.
    float own = std::abs(points_[static_cast<size_t>(target_)].kmh) / 3.6f;
    if (own == 0 && target_ > 0)
        own = std::abs(points_[static_cast<size_t>(target_ - 1)].kmh) / 3.6f;
    float v = own > 0 ? own : 1e9f;
    for (int j = target_; j < pointCount(); ++j) {
        const float d = DistanceTo(car, j);
        if (IsStop(j)) {
            const float tol = j == pointCount() - 1 ? stopTolerance : reachRadius * 0.4f;
            const float left = std::max(0.0f, d - tol * 0.5f);
            // Braking from the planned deceleration, and a crawl for the last metre so the car
            // neither stalls short nor rolls over the mark.
            float stop = std::sqrt(2 * stopDeceleration * left);
            stop = std::min(stop, 0.35f + 0.9f * left);
            if (d <= tol) stop = 0;
            v = std::min(v, stop);
            break;
        }
        const float pass = std::abs(points_[static_cast<size_t>(j)].kmh) / 3.6f;
        if (pass > 0) v = std::min(v, std::sqrt(pass * pass + 2 * deceleration * d));
    }
    return v > 1e8f ? 0 : v;
}

DriveInputs Autopilot::Step(const Car& car) {
    DriveInputs in;
    if (arrived_) {
        in.handbrake = true;
        return in;
    }
    const glm::vec2 forward = glm::length(Flat(car.forward)) > 1e-4f
                                  ? glm::normalize(Flat(car.forward))
                                  : glm::vec2(0, 1);
    const glm::vec2 centre = Flat(car.position);
    const bool reverse = Reverse(target_);
    const float along = reverse ? -car.forwardSpeed : car.forwardSpeed;  // m/s the way we go

    // Passing points. A stop is passed by standing on it; another point by coming close or by
    // crossing the line square to its segment.
    for (;;) {
        const glm::vec2 at = Flat(points_[static_cast<size_t>(target_)].position);
        const float d = glm::length(at - centre);
        const bool last = target_ == pointCount() - 1;
        if (IsStop(target_)) {
            const float tol = last ? stopTolerance : reachRadius * 0.4f;
            if (d <= tol && std::abs(car.forwardSpeed) < 0.3f) {
                if (++stillFor_ < 3) break;  // let it settle before turning round
                stillFor_ = 0;
                if (last) {
                    arrived_ = true;
                    in.handbrake = true;
                    return in;
                }
                ++target_;
                continue;
            }
            stillFor_ = 0;
            break;
        }
        bool passed = d < reachRadius;
        if (!passed && target_ > 0) {
            const glm::vec2 prev = Flat(points_[static_cast<size_t>(target_ - 1)].position);
            const glm::vec2 seg = at - prev;
            if (glm::dot(seg, seg) > 1e-6f)
                passed = glm::dot(centre - prev, seg) > glm::dot(seg, seg);
        }
        if (!passed) break;
        if (last) {
            arrived_ = true;
            return in;
        }
        ++target_;
        if (Reverse(target_) != reverse) break;  // a change of direction waits for the next step
    }
    if (Reverse(target_) != reverse) return in;

    const Point& p = points_[static_cast<size_t>(target_)];
    if (p.straight) {
        in.throttle = 1;
        in.boost = p.boost;
        return in;
    }

    // Steering: pure pursuit about the rear axle, which the car pivots on either way it rolls.
    const float speed = std::abs(car.forwardSpeed);
    const float look = std::clamp(minLookAhead + lookAheadTime * speed, minLookAhead, maxLookAhead);
    const glm::vec2 rear = centre - forward * (car.wheelbase * 0.5f);
    const glm::vec2 aim = LookAhead(rear, look);
    const glm::vec2 right(forward.y, -forward.x);
    const glm::vec2 to = aim - rear;
    const float dist2 = std::max(glm::dot(to, to), 1.0f);
    const float curvature = 2 * glm::dot(to, right) / dist2;
    const float angle = glm::degrees(std::atan(car.wheelbase * curvature));
    in.steer = std::clamp(angle / std::max(car.steerDegrees, 1.0f), -1.0f, 1.0f);

    // Speed: a proportional pedal on the speed error. Going forward the drive pedal is the
    // throttle and the brake slows; reversing they swap. Below walking pace the slowing pedal
    // would change the direction instead, so the handbrake holds the car there.
    const float want = DesiredSpeed(centre);
    const float error = want - along;
    float drive = 0, slow = 0;
    if (along < -0.3f) {
        drive = 0.4f;  // rolling the wrong way: the drive pedal stops it first
    } else if (error > 0) {
        drive = std::clamp(0.08f + 0.3f * error, 0.0f, 1.0f);
    } else if (error < -0.4f) {
        if (along > 1.0f)
            slow = std::clamp(-0.25f * error, 0.0f, 1.0f);
        else
            in.handbrake = true;
    }
    if (want == 0 && along <= 1.0f) {
        drive = 0;
        slow = 0;
        in.handbrake = true;
    }
    in.throttle = reverse ? slow : drive;
    in.brake = reverse ? drive : slow;
    in.boost = p.boost && error > 1.0f && !reverse;
    in.handbrake = in.handbrake || p.handbrake;
    return in;
}

}  // namespace sc
