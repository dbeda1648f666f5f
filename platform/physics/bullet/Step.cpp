#include "platform/physics/bullet/Step.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/physics/bullet/Shapes.h"

namespace sc::physics {

void Step(World& w, float dt, float substepSeconds) {
    SyncColliders(w);
    SyncBodies(w);
    const float longest = substepSeconds > 0 ? substepSeconds : dt;
    StepContacts step = RunSubsteps(w, dt, longest);
    WritePoses(w);
    DeliverTriggerEvents(w, step);
    DeliverCollisionEvents(w, step);
}

// ---- scene -> Bullet ----------------------------------------------------------------------

namespace {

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
        if (!cb.kinematic) {
            cb.kinematic = true;
            cb.object->setCollisionFlags(cb.object->getCollisionFlags() |
                                         btCollisionObject::CF_KINEMATIC_OBJECT);
            cb.object->forceActivationState(DISABLE_DEACTIVATION);
        }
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
        for (auto& comp : o.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()))
                if (ColliderBody* cb = World::BodyOf(*c); cb && cb->built && !cb->body)
                    SyncStatic(w, *cb, changed);
    });
    std::vector<uint64_t> written;
    written.swap(w.written);
    for (uint64_t id : written)
        if (ColliderBody* cb = w.FindCollider(id); cb && cb->built && !cb->body)
            SyncStatic(w, *cb, changed);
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
        if (r.isKinematic != bs.kinematic || r.useGravity != bs.gravity || r.mass != bs.mass)
            bs.dirty = true;
        if (bs.dirty) w.Rebuild(bs);
        if (r.drag != bs.drag || r.angularDrag != bs.angularDrag || r.freezeRotation != bs.freeze)
            w.ApplySettings(bs);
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
            bs.body->setInterpolationWorldTransform(bs.body->getWorldTransform());
            bs.body->activate(true);
            pose.pos = pose.prevPos = pos;
            pose.rot = pose.prevRot = rot;
            World::BreakMotion(r);
        } else if (bs.kinematic) {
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
        if (bs.force != glm::vec3(0) || bs.torque != glm::vec3(0)) bs.body->activate();
    }
}

// ---- substeps -----------------------------------------------------------------------------

StepContacts RunSubsteps(World& w, float dt, float longest) {
    const int n = std::max(1, static_cast<int>(std::ceil(dt / longest - 1e-4f)));
    const float h = dt / static_cast<float>(n);
    StepContacts step;
    const std::vector<ColliderBody*>& gliding = w.gliding;
    for (int i = 0; i < n; ++i) {
        float f = static_cast<float>(i + 1) / static_cast<float>(n);
        for (ColliderBody* cb : gliding)
            cb->object->setWorldTransform(
                ToBt(glm::mix(cb->fromPos, cb->pos, f) +
                         glm::slerp(cb->fromRot, cb->rot, f) * ShapeCenter(*cb),
                     glm::slerp(cb->fromRot, cb->rot, f)));
        for (auto& [id, bsp] : w.bodies) {
            BodyState& bs = *bsp;
            btRigidBody& b = *bs.body;
            if (bs.gliding) {
                b.setWorldTransform(
                    ToBt(glm::mix(bs.fromPos, bs.toPos, f), glm::slerp(bs.fromRot, bs.toRot, f)));
            } else if (!bs.kinematic) {
                if (bs.force != glm::vec3(0)) b.applyCentralForce(ToBt(bs.force));
                if (bs.torque != glm::vec3(0)) b.applyTorque(ToBt(bs.torque));
                bs.preVelocity = b.getLinearVelocity();
            }
        }
        w.world.stepSimulation(h, 0, h);
        for (ColliderBody* cb : w.attachedTriggers)
            if (cb->body->body)
                cb->object->setWorldTransform(cb->body->body->getWorldTransform() * cb->offset);
        GatherContacts(w, step);
    }
    return step;
}

void GatherContacts(World& w, StepContacts& into) {
    int manifolds = w.dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* pm = w.dispatcher.getManifoldByIndexInternal(m);
        const btManifoldPoint* deepest = nullptr;
        for (int k = 0; k < pm->getNumContacts(); ++k) {
            const btManifoldPoint& pt = pm->getContactPoint(k);
            if (pt.getDistance() <= kTouching &&
                (!deepest || pt.getDistance() < deepest->getDistance()))
                deepest = &pt;
        }
        if (!deepest) continue;
        ColliderBody* a = ColliderOf(pm->getBody0(), deepest->m_index0);
        ColliderBody* b = ColliderOf(pm->getBody1(), deepest->m_index1);
        if (!a || !b || a == b || (a->body && a->body == b->body)) continue;
        PairKey key = KeyOf(a, b);
        if (a->trigger || b->trigger) {
            into.overlapping.emplace(key, std::pair{a->id, b->id});
        } else if (!into.touching.count(key)) {
            Contact ct;
            ct.a = a->id;
            ct.b = b->id;
            ct.point = ToGlm(deepest->getPositionWorldOnB());
            ct.normal = ToGlm(deepest->m_normalWorldOnB);
            ct.velocityA = w.VelocityOf(*a);
            ct.velocityB = w.VelocityOf(*b);
            into.touching.emplace(key, ct);
        }
    }
}

// ---- Bullet -> scene ----------------------------------------------------------------------

void WritePoses(World& w) {
    for (auto& [id, bs] : w.bodies) {
        bs->force = bs->torque = glm::vec3(0);
        if (!bs->body) continue;
        StepPose& pose = bs->pose;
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
    if (ColliderBody* b2 = w.FindCollider(ib))
        w.Deliver(
            *b2, [&](Component& x) { Engine::Guarded(x, moment, [&] { (x.*handler)(first); }); },
            still);
}

}  // namespace

void DeliverTriggerEvents(World& w, const StepContacts& step) {
    std::vector<PairKey> exits;
    for (auto& [key, ids] : w.triggers)
        if (!step.overlapping.count(key)) exits.push_back(key);
    for (const PairKey& key : exits) {
        auto it = w.triggers.find(key);
        if (it == w.triggers.end()) continue;
        auto [ia, ib] = it->second;
        w.triggers.erase(it);
        ColliderBody* a = w.FindCollider(ia);
        ColliderBody* b = w.FindCollider(ib);
        if (!a || !b) continue;
        TellBoth(w, *a, ib, "OnTriggerExit", &Component::OnTriggerExit,
                 [&w, ia = ia, ib = ib] { return w.FindCollider(ia) && w.FindCollider(ib); });
    }
    for (auto& [key, ids] : step.overlapping) {
        if (w.triggers.count(key)) continue;
        auto [ia, ib] = ids;
        ColliderBody* a = w.FindCollider(ia);
        ColliderBody* b = w.FindCollider(ib);
        if (!a || !b || !a->built || !b->built) continue;
        w.triggers.emplace(key, ids);
        TellBoth(w, *a, ib, "OnTriggerEnter", &Component::OnTriggerEnter,
                 [&, k = key] { return w.triggers.count(k) > 0; });
    }
}

void DeliverCollisionEvents(World& w, const StepContacts& step) {
    std::set<PairKey> was;
    was.swap(w.contacts);
    for (auto& [key, ct] : step.touching) w.contacts.insert(key);
    for (auto& [key, ct] : step.touching) {
        if (was.count(key)) continue;
        uint64_t ia = ct.a, ib = ct.b;
        auto still = [&, k = key] { return w.contacts.count(k) > 0; };
        ColliderBody* a = w.FindCollider(ia);
        ColliderBody* b = w.FindCollider(ib);
        if (!a || !b || !still()) continue;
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
