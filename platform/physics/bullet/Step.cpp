/*
 * Advances the physics world by one step in a fixed order: colliders and bodies are brought in
 * line with the scene, Bullet runs the substeps, poses go back to the transforms, and only then do
 * trigger and collision handlers run. Contacts from the substeps collect in w.step, and the event
 * functions compare them with the pairs kept from the step before to find what began or ended.
 * Handlers can change the world, so gathered contacts carry collider ids that are looked up again
 * before use.
 */
#include "platform/physics/bullet/Step.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/physics/bullet/Shapes.h"

namespace sc::physics {

void Step(World& w, float dt, float substepSeconds) {
    SyncColliders(w);
    SyncBodies(w);
    // Without a positive substep length the whole step runs as one substep.
    const float longest = substepSeconds > 0 ? substepSeconds : dt;
    RunSubsteps(w, dt, longest);
    WritePoses(w);
    // Has to follow WritePoses, which skips sleeping bodies: put to sleep earlier, a body's last
    // small move would not reach its transform.
    SettleFreshBodies(w);
    DeliverTriggerEvents(w, w.step);
    DeliverCollisionEvents(w, w.step);
}

// ---- scene -> Bullet ----------------------------------------------------------------------

namespace {

// Compares the component's fields with what the shape was built from. Scale is not among them;
// SyncStatic checks it separately.
bool ShapeChanged(const ColliderBody& cb) {
    const Collider& c = *cb.owner;
    return c.isTrigger != cb.trigger || c.center != cb.center || !(c.Describe() == cb.desc);
}

// A static collider whose object may have moved: pushed to where it is now, or rebuilt when its
// scale or shape changed.
void SyncStatic(World& w, ColliderBody& cb, std::vector<ColliderBody*>& changed) {
    ++w.staticLooks;
    if (ShapeChanged(cb)) {
        changed.push_back(&cb);
        return;
    }
    WorldPose p = PoseOf(cb.owner->gameObject());
    if (p.scale != cb.scale) {
        changed.push_back(&cb);
        return;
    }
    if (p.pos == cb.pos && p.rot == cb.rot) return;
    if (cb.trigger) {
        cb.object->setWorldTransform(ToBt(p.pos + p.rot * ShapeCenter(cb), p.rot));
        // Moved from code, it stays awake from now on, so it meets what rests where it goes.
        cb.object->forceActivationState(ACTIVE_TAG);
    } else {
        // From its first move on, a solid collider is a kinematic object that Bullet keeps awake.
        // It is not placed here: RunSubsteps moves it along the way, so it meets things in between
        // instead of jumping past them.
        if (!cb.kinematic) {
            cb.kinematic = true;
            cb.object->setCollisionFlags(cb.object->getCollisionFlags() |
                                         btCollisionObject::CF_KINEMATIC_OBJECT);
            cb.object->forceActivationState(DISABLE_DEACTIVATION);
        }
        // A second visit in the same step keeps the first starting pose and only changes where the
        // glide ends.
        if (!cb.gliding) {
            cb.gliding = true;
            cb.fromPos = cb.pos;
            cb.fromRot = cb.rot;
            w.gliding.push_back(&cb);
        }
    }
    cb.pos = p.pos;
    cb.rot = p.rot;
}

}  // namespace

void SyncColliders(World& w) {
    // Last step's glides are over. The flags have to be cleared with the list, or a collider that
    // moves again would not be listed and would keep its old starting pose.
    for (ColliderBody* cb : w.gliding) cb->gliding = false;
    w.gliding.clear();
    w.staticLooks = 0;
    std::vector<ColliderBody*> changed;
    // Colliders riding bodies: few, and their bodies are looked at every step anyway.
    for (auto& [id, bs] : w.bodies)
        for (ColliderBody* cb : bs->colliders)
            if (cb->built && ShapeChanged(*cb)) changed.push_back(cb);
    // Static ones only when their objects moved or a script set their fields.
    w.engine.TakePoseChanges([&](GameObject& o) {
        // Lets SyncBodies look at a sleeping body it would otherwise skip.
        if (auto it = w.byObject.find(&o); it != w.byObject.end()) it->second->moved = true;
        for (auto& comp : o.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()))
                if (ColliderBody* cb = World::BodyOf(*c); cb && cb->built && !cb->body)
                    SyncStatic(w, *cb, changed);
    });
    std::vector<uint64_t> written;
    // Taken out and left empty, so a write is handled once. The ids of colliders that are gone
    // find nothing and drop out.
    written.swap(w.written);
    for (uint64_t id : written)
        if (ColliderBody* cb = w.FindCollider(id); cb && cb->built && !cb->body)
            SyncStatic(w, *cb, changed);
    // A collider can be queued twice, as moved and as written; removing duplicates keeps it from
    // being rebuilt twice.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (ColliderBody* cb : changed) {
        w.Unbuild(*cb);
        w.Build(*cb);
    }
}

void SyncBodies(World& w) {
    for (auto& [id, bsp] : w.bodies) {
        BodyState& bs = *bsp;
        Rigidbody& r = *bs.owner;
        // These three need the body rebuilt; drag and freezeRotation are applied to the existing
        // one.
        if (r.isKinematic != bs.kinematic || r.useGravity != bs.gravity || r.mass != bs.mass)
            bs.dirty = true;
        if (bs.dirty) w.Rebuild(bs);
        if (r.drag != bs.drag || r.angularDrag != bs.angularDrag || r.freezeRotation != bs.freeze)
            w.ApplySettings(bs);
        // Asleep where it was left: nothing to read.
        if (bs.watching && !std::exchange(bs.moved, false) && !bs.body->isActive() &&
            bs.force == glm::vec3(0) && bs.torque == glm::vec3(0))
            continue;
        Transform& t = r.transform();
        glm::vec3 pos = t.position();
        glm::quat rot = t.rotation();
        StepPose& pose = bs.pose;
        pose.prevPos = pose.pos;
        pose.prevRot = pose.rot;
        bs.gliding = false;
        if (MovedFromCode(bs, pos, rot)) {
            // A teleport, drawn where it lands; a kinematic one leaves with no speed to push with.
            bs.hasTargetPos = bs.hasTargetRot = false;
            bs.body->setWorldTransform(ToBt(pos, rot));
            // Bullet works out a kinematic body's velocity from the gap between its interpolation
            // transform and its world transform; making them equal leaves no gap.
            bs.body->setInterpolationWorldTransform(bs.body->getWorldTransform());
            bs.body->activate(true);
            pose.pos = pose.prevPos = pos;
            pose.rot = pose.prevRot = rot;
            World::BreakMotion(r);
        } else if (bs.kinematic) {
            // Position and rotation targets are independent: where one is not set, the transform's
            // own value is used. With neither set, a transform that differs from the last pose
            // still makes the body glide to it.
            glm::vec3 toPos = bs.hasTargetPos ? bs.targetPos : pos;
            glm::quat toRot = bs.hasTargetRot ? bs.targetRot : rot;
            bs.hasTargetPos = bs.hasTargetRot = false;
            if (toPos != pose.pos || toRot != pose.rot) {
                bs.gliding = true;
                bs.fromPos = pose.pos;
                bs.fromRot = pose.rot;
                bs.toPos = toPos;
                bs.toRot = toRot;
            }
        } else if (pos != pose.pos || rot != pose.rot) {
            // Carried by a moving platform it was parented to: the contact carries it, so the
            // parent's move is not a teleport (it would carry the body twice).
            t.SetPosition(pose.pos);
            t.SetRotation(pose.rot);
        }
        bs.localPos = t.localPosition();
        bs.localRot = t.localRotation();
        // RunSubsteps passes over inactive bodies, so without this a force on a sleeping body
        // would have no effect.
        if (bs.force != glm::vec3(0) || bs.torque != glm::vec3(0)) bs.body->activate();
    }
}

// ---- substeps -----------------------------------------------------------------------------

void RunSubsteps(World& w, float dt, float longest) {
    // Rounded up, so substeps stay within `longest`: 0.025 s with a limit of 0.01 s gives three of
    // about 0.0083 s. The small subtraction absorbs float error, so a ratio of 2.00001 gives two
    // substeps, not three.
    const int n = std::max(1, static_cast<int>(std::ceil(dt / longest - 1e-4f)));
    const float h = dt / static_cast<float>(n);
    StepContacts& step = w.step;
    step.Clear();
    const std::vector<ColliderBody*>& gliding = w.gliding;
    for (int i = 0; i < n; ++i) {
        // The glide's progress at the end of this substep: 0.25, 0.5, 0.75 and 1 for four
        // substeps, so the last one lands on the target.
        float f = static_cast<float>(i + 1) / static_cast<float>(n);
        for (ColliderBody* cb : gliding)
            cb->object->setWorldTransform(
                ToBt(glm::mix(cb->fromPos, cb->pos, f) +
                         glm::slerp(cb->fromRot, cb->rot, f) * ShapeCenter(*cb),
                     glm::slerp(cb->fromRot, cb->rot, f)));
        for (auto& [id, bsp] : w.bodies) {
            BodyState& bs = *bsp;
            btRigidBody& b = *bs.body;
            if (!b.isActive()) continue;
            if (bs.gliding) {
                b.setWorldTransform(
                    ToBt(glm::mix(bs.fromPos, bs.toPos, f), glm::slerp(bs.fromRot, bs.toRot, f)));
            } else if (!bs.kinematic) {
                // Bullet clears applied forces at the end of stepSimulation, so they are applied
                // again at each substep to act over the whole step.
                if (bs.force != glm::vec3(0)) b.applyCentralForce(ToBt(bs.force));
                if (bs.torque != glm::vec3(0)) b.applyTorque(ToBt(bs.torque));
                // Kept before the solver changes it in this substep.
                bs.preVelocity = b.getLinearVelocity();
            }
        }
        // With 0 as the maximum number of substeps, Bullet advances by exactly h instead of saving
        // up time for fixed steps of its own.
        w.world.stepSimulation(h, 0, h);
        // Triggers riding a body are collision objects of their own that Bullet does not carry
        // along, so they are put at the body's new pose, ready for the next substep.
        for (ColliderBody* cb : w.attachedTriggers)
            if (cb->body->body)
                cb->object->setWorldTransform(cb->body->body->getWorldTransform() * cb->offset);
        // Gathered at every substep, so a touch that lasts for only one of them still counts.
        GatherContacts(w, step);
    }
    SortContacts(step);
}

void GatherContacts(World& w, StepContacts& into) {
    const int manifolds = w.dispatcher.getNumManifolds();
    btPersistentManifold** all = w.dispatcher.getInternalManifoldPointer();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* pm = all[m];
        // Pairs with both sides inactive are left out here, so a missing pair does not by itself
        // mean the two have parted; the event functions check for resting pairs before ending one.
        if (!pm->getBody0()->isActive() && !pm->getBody1()->isActive()) continue;
        const btManifoldPoint* deepest = nullptr;
        // Keeps one point per pair. Distances are negative where shapes overlap, so the smallest
        // is the deepest: -0.03 wins over -0.01.
        for (int k = 0; k < pm->getNumContacts(); ++k) {
            const btManifoldPoint& pt = pm->getContactPoint(k);
            if (pt.getDistance() <= kTouching &&
                (!deepest || pt.getDistance() < deepest->getDistance()))
                deepest = &pt;
        }
        if (!deepest) continue;
        ColliderBody* a = ColliderOf(pm->getBody0(), deepest->m_index0);
        ColliderBody* b = ColliderOf(pm->getBody1(), deepest->m_index1);
        // Besides objects that are no colliders, this drops pairs on the same body, such as a
        // trigger overlapping a solid part of its own compound.
        if (!a || !b || a == b || (a->body && a->body == b->body)) continue;
        PairKey key = KeyOf(a, b);
        if (a->trigger || b->trigger) {
            into.overlapping.push_back({key, a->id, b->id});
            continue;
        }
        // Set for solid contacts only. A trigger overlap does not hold a body up, so it must not
        // let SettleFreshBodies put the body to sleep.
        if (a->body) a->body->touched = true;
        if (b->body) b->body->touched = true;
        Contact& ct = into.touching.emplace_back();
        ct.key = key;
        ct.a = a->id;
        ct.b = b->id;
        ct.point = ToGlm(deepest->getPositionWorldOnB());
        ct.normal = ToGlm(deepest->m_normalWorldOnB);
        ct.velocityA = w.VelocityOf(*a);
        ct.velocityB = w.VelocityOf(*b);
    }
}

// Leaves both lists sorted by key with one entry per pair, which the binary search in FindKey and
// the merge in DeliverCollisionEvents rely on.
void SortContacts(StepContacts& step) {
    auto byKey = [](const auto& x, const auto& y) { return x.key < y.key; };
    auto sameKey = [](const auto& x, const auto& y) { return x.key == y.key; };
    // Stable, so a pair seen at several substeps keeps its first contact.
    std::stable_sort(step.touching.begin(), step.touching.end(), byKey);
    step.touching.erase(std::unique(step.touching.begin(), step.touching.end(), sameKey),
                        step.touching.end());
    std::stable_sort(step.overlapping.begin(), step.overlapping.end(), byKey);
    step.overlapping.erase(std::unique(step.overlapping.begin(), step.overlapping.end(), sameKey),
                           step.overlapping.end());
}

void SettleFreshBodies(World& w) {
    if (w.fresh.empty()) return;
    std::vector<uint64_t> ids;
    // Emptying the list gives each body in it a single look, whether or not it ends up asleep.
    ids.swap(w.fresh);
    constexpr btScalar kStill = 0.1f;  // m/s and rad/s: what a body lying still keeps after a step
    for (uint64_t id : ids) {
        auto it = w.bodies.find(id);
        if (it == w.bodies.end()) continue;
        BodyState& bs = *it->second;
        const bool touched = std::exchange(bs.touched, false);
        btRigidBody* b = bs.body.get();
        // Low speed alone is not enough: after a first step of 0.005 s under 9.81 m/s² a falling
        // body moves at only about 0.05 m/s, and without the contact test it would fall asleep in
        // mid-air.
        if (!touched || bs.kinematic || !b || !bs.inWorld || !b->isActive()) continue;
        if (b->getLinearVelocity().length2() > kStill * kStill ||
            b->getAngularVelocity().length2() > kStill * kStill)
            continue;
        // What touches it later wakes it (Bullet wakes a sleeping island that an awake body joins).
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

// ---- Bullet -> scene ----------------------------------------------------------------------

void WritePoses(World& w) {
    for (auto& [id, bs] : w.bodies) {
        // Forces last for one step, so they are cleared for every body, including those skipped
        // below.
        bs->force = bs->torque = glm::vec3(0);
        if (!bs->body) continue;
        // A dynamic body that has fallen asleep is watched from here on, which lets SyncBodies
        // pass over it until it is moved, woken or pushed.
        w.Watch(*bs, bs->inWorld && !bs->kinematic && !bs->body->isActive());
        StepPose& pose = bs->pose;
        // A gliding body takes the target itself as its pose, so no rounding from Bullet's
        // transform gets in.
        if (bs->gliding) {
            pose.pos = bs->toPos;
            pose.rot = bs->toRot;
        } else if (!bs->kinematic && bs->body->isActive()) {
            const btTransform& t = bs->body->getWorldTransform();
            pose.pos = ToGlm(t.getOrigin());
            pose.rot = glm::normalize(ToGlm(t.getRotation()));
        } else {
            continue;
        }
        Transform& tr = bs->owner->transform();
        tr.SetPosition(pose.pos);
        tr.SetRotation(pose.rot);
        // Read back, so a parent's rounding is not taken for a move from code next step.
        pose.pos = tr.position();
        pose.rot = tr.rotation();
        bs->localPos = tr.localPosition();
        bs->localRot = tr.localRotation();
    }
}

// ---- events -------------------------------------------------------------------------------

namespace {

// Each side of a trigger pair hears about the other; the second side only if the first one's
// handlers left it in the world.
void TellBoth(World& w, ColliderBody& a, uint64_t ib, const char* moment,
              void (Component::*handler)(Collider&), const std::function<bool()>& still) {
    Collider& first = *a.owner;
    ColliderBody* b = w.FindCollider(ib);
    if (!b) return;
    Collider& second = *b->owner;
    w.Deliver(
        a, [&](Component& x) { Engine::Guarded(x, moment, [&] { (x.*handler)(second); }); }, still);
    // Looked up afresh, because the first side's handlers may have removed the collider that b
    // points to.
    if (ColliderBody* b2 = w.FindCollider(ib))
        w.Deliver(
            *b2, [&](Component& x) { Engine::Guarded(x, moment, [&] { (x.*handler)(first); }); },
            still);
}

}  // namespace

namespace {

template <class List>
auto FindKey(List& list, const PairKey& key) {
    // Needs a list sorted by key. lower_bound stops at the first key not below the one sought, so
    // equality is checked as well: among 2, 5 and 9, a search for 6 stops at 9 and counts as not
    // found.
    auto it = std::lower_bound(list.begin(), list.end(), key,
                               [](const auto& x, const PairKey& k) { return x.key < k; });
    return it != list.end() && it->key == key ? it : list.end();
}

template <class List>
bool HasKey(const List& list, const PairKey& key) {
    return FindKey(list, key) != list.end();
}

// A pair left out of this step's gathering because both sides rest: it holds as it was.
bool Dormant(World& w, uint64_t ia, uint64_t ib) {
    ColliderBody* a = w.FindCollider(ia);
    ColliderBody* b = w.FindCollider(ib);
    return a && b && a->built && b->built && Resting(*a) && Resting(*b);
}

}  // namespace

void DeliverTriggerEvents(World& w, const StepContacts& step) {
    // Collected first, because handlers run in the next loop may change w.triggers while it is
    // being walked.
    std::vector<PairKey> exits;
    for (auto& [key, ids] : w.triggers)
        if (!HasKey(step.overlapping, key) && !Dormant(w, ids.first, ids.second))
            exits.push_back(key);
    for (const PairKey& key : exits) {
        auto it = w.triggers.find(key);
        // An earlier handler may already have removed this pair.
        if (it == w.triggers.end()) continue;
        auto [ia, ib] = it->second;
        w.triggers.erase(it);
        ColliderBody* a = w.FindCollider(ia);
        ColliderBody* b = w.FindCollider(ib);
        if (!a || !b) continue;
        // The pair is already erased, so this check asks for both colliders instead of looking in
        // w.triggers.
        TellBoth(w, *a, ib, "OnTriggerExit", &Component::OnTriggerExit,
                 [&w, ia = ia, ib = ib] { return w.FindCollider(ia) && w.FindCollider(ib); });
    }
    for (const Overlap& o : step.overlapping) {
        if (w.triggers.count(o.key)) continue;
        ColliderBody* a = w.FindCollider(o.a);
        ColliderBody* b = w.FindCollider(o.b);
        if (!a || !b || !a->built || !b->built) continue;
        // Recorded before anyone is told, because the check passed to TellBoth looks for the pair
        // in w.triggers.
        w.triggers.emplace(o.key, std::pair{o.a, o.b});
        TellBoth(w, *a, o.b, "OnTriggerEnter", &Component::OnTriggerEnter,
                 [&, k = o.key] { return w.triggers.count(k) > 0; });
    }
}

void DeliverCollisionEvents(World& w, const StepContacts& step) {
    // Touching now: what touched in this step, and the resting pairs that were left out of it.
    std::vector<TouchingPair>& was = w.wasTouching;
    was.swap(w.contacts);
    w.contacts.clear();
    // Merges two lists sorted by key, which keeps w.contacts sorted. With old pairs 1, 3, 5 and
    // new ones 2, 3, the result is 2 and 3, plus 1 and 5 if both their sides rest.
    auto next = step.touching.begin();
    for (const TouchingPair& p : was) {
        for (; next != step.touching.end() && next->key < p.key; ++next)
            if (ColliderBody* a = w.FindCollider(next->a))
                if (ColliderBody* b = w.FindCollider(next->b))
                    w.contacts.push_back({next->key, a, b});
        // next stays where it is; a later pass adds the pair from this step's entry.
        if (next != step.touching.end() && next->key == p.key) continue;
        if (p.a->built && p.b->built && Resting(*p.a) && Resting(*p.b)) w.contacts.push_back(p);
    }
    for (; next != step.touching.end(); ++next)
        if (ColliderBody* a = w.FindCollider(next->a))
            if (ColliderBody* b = w.FindCollider(next->b)) w.contacts.push_back({next->key, a, b});
    // Runs once w.contacts is complete, so the `still` check sees the whole new state. Pairs that
    // were already touching get no second enter event.
    for (const Contact& ct : step.touching) {
        if (HasKey(was, ct.key)) continue;
        uint64_t ia = ct.a, ib = ct.b;
        auto still = [&, k = ct.key] { return HasKey(w.contacts, k); };
        ColliderBody* a = w.FindCollider(ia);
        ColliderBody* b = w.FindCollider(ib);
        if (!a || !b || !still()) continue;
        // Each side gets the other's velocity relative to its own, and the normal that points
        // towards itself. If A moves at 5 along x into a resting B, A is given -5 and B is given
        // 5.
        Collision forA{b->owner, b->body ? b->body->owner : nullptr, ct.velocityB - ct.velocityA,
                       ct.point, ct.normal};
        Collision forB{a->owner, a->body ? a->body->owner : nullptr, ct.velocityA - ct.velocityB,
                       ct.point, -ct.normal};
        w.Deliver(
            *a,
            [&](Component& x) {
                Engine::Guarded(x, "OnCollisionEnter", [&] { x.OnCollisionEnter(forA); });
            },
            still);
        if (ColliderBody* b2 = w.FindCollider(ib))
            w.Deliver(
                *b2,
                [&](Component& x) {
                    Engine::Guarded(x, "OnCollisionEnter", [&] { x.OnCollisionEnter(forB); });
                },
                still);
    }
}

}  // namespace sc::physics
