#include "platform/vehicle/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace sc {

namespace {
constexpr float kPi = 3.14159265f;

float Wrap(float a) {
    return std::remainder(a, 2 * kPi);
}
}  // namespace

void FollowCamera::SetTarget(GameObject& object) {
    target.Reset(&object);
    placedFor_ = nullptr;
}

void FollowCamera::SetTargetByPath(const std::string& path) {
    if (GameObject* o = engine().Find(path))
        SetTarget(*o);
    else
        Log::Error("FollowCamera: no object at \"" + path + "\"");
}

void FollowCamera::NextView() {
    SetView(view + 1);
}

void FollowCamera::SetView(int index) {
    view = ((index % kViews) + kViews) % kViews;
}

void FollowCamera::LateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    view = ((view % kViews) + kViews) % kViews;  // a view set from scene data or a script
    glm::mat4 m = Physics::RenderMatrix(*t);
    glm::vec3 at(m[3]);
    if (view == 2) {
        // Riding on the car: its drawn pose, so the view never lags or judders.
        const glm::vec3 eye(m * glm::vec4(bonnetOffset, 1));
        transform().SetPosition(eye);
        transform().LookAt(eye + glm::vec3(m[2]) * 20.0f - glm::vec3(m[1]) * 1.2f);
        placedFor_ = t;
        placedView_ = view;
        return;
    }
    const float back = view == 1 ? farDistance : distance;
    const float up = view == 1 ? farHeight : height;
    glm::vec3 fwd(m[2]);
    fwd.y = 0;
    // Pointing straight up or down (a flip): keep the heading it had.
    bool level = glm::length(fwd) > 1e-3f;
    float heading = level ? std::atan2(fwd.x, fwd.z) : yaw_;
    float dt = engine().time.deltaTime;
    const bool fresh = placedFor_ != t || placedView_ != view;
    if (fresh) {
        placedFor_ = t;
        placedView_ = view;
        yaw_ = heading;
        y_ = at.y + up;
    } else {
        yaw_ = Wrap(yaw_ + Wrap(heading - yaw_) * (1 - std::exp(-rotationDamping * dt)));
        y_ += (at.y + up - y_) * (1 - std::exp(-heightDamping * dt));
    }
    glm::vec3 dir(std::sin(yaw_), 0, std::cos(yaw_));
    glm::vec3 wanted = at - dir * back;
    wanted.y = y_;
    // From the car's centre, which is always on the open side of the track it drives on.
    const glm::vec3 away = wanted - at;
    const float full = glm::length(away);
    float clear = full;
    if (Physics* p = engine().physics(); p && full > 1e-3f) {
        CastFilter filter;
        filter.ignore = t->GetComponent<Rigidbody>();
        filter.lighterThan = propMass;
        RaycastHit hit;
        if (p->SphereCast(at, clearance, away, full, filter, &hit)) clear = hit.distance;
    }
    // In at once, never into the obstacle; back out smoothly, so passing it does not pop.
    if (fresh || clear < reach_)
        reach_ = clear;
    else
        reach_ += (clear - reach_) * (1 - std::exp(-easeOutRate * dt));
    const glm::vec3 pos = full > 1e-3f ? at + away * (std::min(reach_, full) / full) : wanted;
    transform().SetPosition(pos);
    // Pulled in close (under a loop's track), the point above the car may be the track itself:
    // look at the car instead, easing over as the camera comes in.
    const float near = full > 1e-3f ? std::clamp((reach_ / full - 0.25f) / 0.4f, 0.0f, 1.0f) : 1;
    transform().LookAt(at + glm::vec3(0, lookHeight * near, 0));
}

}  // namespace sc
