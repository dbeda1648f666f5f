/*
 * Ties a component to its object and engine: its enabled state, its coroutines and its timed
 * calls. Each routine is listed twice, in the component, which owns it, and in the engine, which
 * steps it every frame. Timed calls sit only in the engine's list and refer back to the component,
 * so cancelling one means searching that list.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace sc {

Component::~Component() {
    // A handle kept elsewhere must not resume a frame whose component has gone.
    for (auto& r : routines_) {
        r->running = false;
        r->owner = nullptr;
        r->routine = Routine();
    }
}

Transform& Component::transform() const {
    return object_->transform();
}
Engine& Component::engine() const {
    return object_->engine();
}
std::string_view Component::typeName() const {
    return type_ ? std::string_view(type_->name) : "Component";
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // While the object is inactive or its scene is not live, only the flag changes;
    // Engine::ActivateTree reads it later and enables the component then.
    if (!object_ || !engine().IsLive(object_->scene()) || !object_->activeInHierarchy()) return;
    if (on)
        engine().Enable(*this);
    else
        engine().Disable(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // Finished routines are dropped here, so a component starting many does not pile them up.
    std::erase_if(routines_, [](const RoutineHandle& r) { return r->Finished(); });
    auto state = std::make_shared<RoutineState>();
    state->routine = std::move(routine);
    state->owner = this;
    routines_.push_back(state);
    engine().routines_.push_back(state);
    // The state is already in both lists, so the overload adds nothing and just runs it. On an
    // inactive object it stays listed but stopped.
    StartCoroutine(state);
    return state;
}

void Component::StartCoroutine(const RoutineHandle& handle) {
    if (!handle || handle->Finished() || handle->owner != this) return;
    if (!object_->activeInHierarchy()) {
        Log::Warning("cannot start a routine on inactive object \"" + object_->Path() + "\"");
        return;
    }
    if (std::find(routines_.begin(), routines_.end(), handle) == routines_.end()) {
        routines_.push_back(handle);
        engine().routines_.push_back(handle);
    }
    handle->running = true;
    engine().ResumeRoutine(*handle);
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    // Only the flag drops; the suspended frame keeps its place, so StartCoroutine with the same
    // handle can go on from there.
    if (handle) handle->running = false;
}

void Component::StopAllCoroutines() {
    for (auto& r : routines_) r->running = false;
}

void Component::Invoke(const std::string& op, double delay) {
    // Engine::RunInvokes re-arms a call only when its repeat is above zero, so -1 means once.
    InvokeRepeating(op, delay, -1);
}

void Component::InvokeRepeating(const std::string& op, double delay, double repeat) {
    if (!type_ || !type_->FindOp(op)) {
        Log::Error("Invoke: " + std::string(typeName()) + " has no operation \"" + op + "\"");
        return;
    }
    // A negative delay counts as zero. At game time 2.0, a delay of 1.5 is due at 3.5.
    engine().invokes_.push_back(
        {Ref<Component>(this), op, engine().time.time + std::max(0.0, delay), repeat});
}

void Component::CancelInvoke() {
    // Entries are emptied, not erased, because an operation may cancel while RunInvokes walks this
    // list by index; that method erases the empty ones afterwards.
    for (auto& i : engine().invokes_)
        if (i.target == this) i.target.Reset();
}

void Component::CancelInvoke(const std::string& op) {
    for (auto& i : engine().invokes_)
        if (i.target == this && i.op == op) i.target.Reset();
}

bool Component::IsInvoking(const std::string& op) const {
    for (auto& i : engine().invokes_)
        if (i.target == this && i.op == op) return true;
    return false;
}

}  // namespace sc
