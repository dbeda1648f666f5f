#include "props/MovingPart.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace sc {

void MovingPart::Start() {
    shuttle_ = StartCoroutine(StartMoving());
}

void MovingPart::OnEnable() {
    // The leg's physics clock skips the time it spent hidden, as its frames did.
    if (hiddenAt_ >= 0) leg_.began += engine().time.time - hiddenAt_;
    hiddenAt_ = -1;
    for (const RoutineHandle& r : {legRoutine_, shuttle_})
        if (r && !r->Finished() && !r->running) StartCoroutine(r);
}

void MovingPart::OnDisable() {
    hiddenAt_ = engine().time.time;
}

Routine MovingPart::StartMoving() {
    for (;;) {
        for (auto [from, to] : {std::pair{pointA, pointB}, std::pair{pointB, pointA}}) {
            legRoutine_ = StartCoroutine(MoveObject(gameObject(), from, to, MovingTime));
            while (legRoutine_ && !legRoutine_->Finished()) co_await NextFrame{};
            co_await WaitForSeconds(WaitingTime);
        }
    }
}

void MovingPart::FixedUpdate() {
    GameObject* o = leg_.object.get();
    if (!o) return;
    Rigidbody* body = o->GetComponent<Rigidbody>();
    if (!body || !body->isKinematic) return;
    const double t = engine().time.fixedTime - leg_.began;
    const float f =
        leg_.duration > 0 ? static_cast<float>(std::clamp(t / leg_.duration, 0.0, 1.0)) : 1.0f;
    const glm::vec3 local = leg_.start + (leg_.end - leg_.start) * f;
    const Transform* parent = o->transform().parent();
    body->MovePosition(parent ? parent->TransformPoint(local) : local);
}

Routine MovingPart::MoveObject(GameObject& object, glm::vec3 start, glm::vec3 end, float duration) {
    Ref<GameObject> target(&object);
    // A leg of no length ends on its first frame, at its end.
    const double rate = duration > 0 ? 1.0 / duration : 1e30;
    // Frame times are floats: the sum of 180 sixtieths falls a hair short of 3, which must still
    // count as the end.
    constexpr double kDone = 1.0 - 1e-6;
    double p = 0;
    leg_ = {target, start, end, engine().time.time - engine().time.deltaTime, duration};
    do {
        p += engine().time.deltaTime * rate;
        GameObject* o = target.get();
        if (!o) co_return;
        const float f = p >= kDone ? 1.0f : static_cast<float>(std::clamp(p, 0.0, 1.0));
        o->transform().SetLocalPosition(f >= 1.0f ? end : start + (end - start) * f);
        co_await NextFrame{};
    } while (p < kDone);
}

}  // namespace sc
