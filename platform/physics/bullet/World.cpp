/*
 * Ties Collider and Rigidbody components to Bullet objects. Enlisting creates a record and queues
 * its id; Flush builds the queued colliders first, then rebuilds the dirty bodies, so a body is
 * assembled once its shapes exist. A solid collider under a body becomes a child of that body's
 * compound, while one with no body above it gets a static object of its own, and triggers are
 * separate objects in both cases. Records, components and Bullet objects point at one another with
 * raw pointers, so taking something away must cut those links before the memory goes. Most of the
 * order inside Rebuild, Unbuild and the two Delist methods exists for that.
 */
#include "platform/physics/bullet/World.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/bullet/Shapes.h"

namespace sc::physics {

namespace {

// Every group but the static one. Bullet pairs two objects only if both masks accept the other's
// group, so leaving a bit out on one side is enough to drop the pair.
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

// With drag 1 this gives 1 - 0.368 = 0.632, and Bullet then keeps 0.368 of the speed after a
// second. Negative drag counts as 0.
float DampingOf(float perSecond) {
    // Bullet scales velocity by (1 - d) per second; drag is a rate, so match exp(-drag).
    return std::clamp(1.0f - std::exp(-std::max(perSecond, 0.0f)), 0.0f, 1.0f);
}

// A fresh record for a component joining the world, queued to be built at the next flush.
template <class Record, class Owner>
Record& Join(Owner& owner, Record*& slot, std::map<uint64_t, std::unique_ptr<Record>>& records,
             std::vector<uint64_t>& pending, uint64_t& nextId) {
    auto record = std::make_unique<Record>();
    // Colliders and bodies draw from the same counter, so an id is unique across both kinds.
    record->id = nextId++;
    record->owner = &owner;
    slot = record.get();
    pending.push_back(record->id);
    // The id is read before the pointer is moved, since the move happens inside the assignment.
    // The record stays at the same heap address, so `slot` remains valid.
    return *(records[record->id] = std::move(record));
}

}  // namespace

// Scale is multiplied per axis up the parent chain, ignoring rotation: a local 2 under a parent of
// 3 gives 6.
WorldPose PoseOf(const GameObject& o) {
    const Transform& t = o.transform();
    WorldPose p{t.position(), t.rotation(), t.localScale()};
    for (const GameObject* g = o.parent(); g; g = g->parent())
        p.scale *= g->transform().localScale();
    return p;
}

namespace {

// Looks at the ancestors and not at the body itself. A kinematic one at any height counts, unless
// it is inactive or disabled.
bool UnderKinematicBody(const Rigidbody& r) {
    for (Transform* p = r.transform().parent(); p; p = p->parent())
        if (const Rigidbody* b = p->gameObject().GetComponent<Rigidbody>())
            if (b->isKinematic && b->isActiveAndEnabled()) return true;
    return false;
}

}  // namespace

bool MovedFromCode(const BodyState& bs, glm::vec3 pos, glm::quat rot) {
    const Rigidbody& r = *bs.owner;
    const Transform& t = r.transform();
    // Exact comparison is intended: an untouched transform should return the very pose that was
    // stored.
    if (pos == bs.pose.pos && rot == bs.pose.rot) return false;
    // Tells the object's own move from one inherited from a parent, which changes the world pose
    // but leaves the local one alone.
    const bool ownPoseKept = t.localPosition() == bs.localPos && t.localRotation() == bs.localRot;
    // A pending target also rules out a teleport for a kinematic body.
    if (bs.kinematic) return !ownPoseKept && !bs.hasTargetPos && !bs.hasTargetRot;
    // A dynamic body whose parent moved is still teleported when no kinematic body is above it; an
    // ordinary parent has no contacts to carry it with.
    return !(ownPoseKept && UnderKinematicBody(r));
}

ColliderBody* ColliderOf(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderOwner) return static_cast<ColliderBody*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyOwner) return nullptr;
    auto* bs = static_cast<BodyState*>(o->getUserPointer());
    int n = bs->compound ? bs->compound->getNumChildShapes() : 0;
    if (n == 0) return nullptr;
    // An index that names no child, such as -1, falls back to the first child, so the caller still
    // gets a collider of the right body.
    if (childIndex < 0 || childIndex >= n) childIndex = 0;
    // Children are found through the shape's own pointer, set in Build. The index can't be used on
    // bs->colliders, which also holds triggers.
    return static_cast<ColliderBody*>(bs->compound->getChildShape(childIndex)->getUserPointer());
}

// ---- lifetime -----------------------------------------------------------------------------

World::World(Engine& e) : engine(e) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet now refreshes bounding boxes of active objects only. Whoever moves a sleeping or
    // static object must update its box, or the broadphase keeps the old place.
    world.setForceUpdateAllAabbs(false);
}

World::~World() {
    closing = true;
    for (auto& [id, cb] : colliders) {
        cb->owner->body_ = nullptr;
        // No rebuild here, as the bodies go next. This already takes a body with solid children
        // out of the world; the loop below removes those still in it.
        Unbuild(*cb, false);
    }
    for (auto& [id, bs] : bodies) {
        Watch(*bs, false);
        bs->owner->state_ = nullptr;
        bs->owner->transform().stepPose = nullptr;
        if (bs->inWorld) world.removeRigidBody(bs->body.get());
    }
    colliders.clear();
    bodies.clear();
}

void World::Enlist(Collider& c) {
    if (c.body_ || &c.engine() != &engine) return;
    Join(c, c.body_, colliders, pendingColliders, nextId);
}

void World::Enlist(Rigidbody& r) {
    if (r.state_ || &r.engine() != &engine) return;
    BodyState& bs = Join(r, r.state_, bodies, pendingBodies, nextId);
    r.transform().stepPose = &bs.pose;
    // Must be set before the walk below, because NearestBody finds the new body through this map.
    byObject[&r.gameObject()] = &bs;
    // Colliders below that were static, or rode a body further up, now ride this one.
    r.gameObject().ForEach([this](GameObject& o) {
        for (auto& comp : o.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->body_ && c->body_->built) {
                if (c->body_->body == NearestBody(o)) continue;
                // Rebuilds the previous body at once without this shape. The collider then waits
                // in the queue to be built onto its new body.
                Unbuild(*c->body_);
                pendingColliders.push_back(c->body_->id);
            }
    });
}

void World::Delist(Collider& c) {
    ColliderBody* cb = c.body_;
    if (!cb) return;
    c.body_ = nullptr;
    // Ids rather than pointers: a handler may remove another collider, so each is looked up again
    // when its turn comes.
    std::vector<uint64_t> others;
    for (auto it = triggers.begin(); it != triggers.end();) {
        if (it->first.first == cb->id || it->first.second == cb->id) {
            others.push_back(it->first.first == cb->id ? it->first.second : it->first.first);
            it = triggers.erase(it);
        } else {
            ++it;
        }
    }
    // Both touching lists hold raw pointers to the record, so its pairs must be gone before it is
    // freed.
    auto involved = [id = cb->id](const TouchingPair& p) {
        return p.key.first == id || p.key.second == id;
    };
    std::erase_if(contacts, involved);
    std::erase_if(wasTouching, involved);
    Unbuild(*cb);
    // Out of the map, so FindCollider no longer returns it, yet alive until this method ends.
    std::unique_ptr<ColliderBody> holder = std::move(colliders[cb->id]);
    colliders.erase(cb->id);
    // The one going away hears nothing; whoever it overlapped sees it leave.
    for (uint64_t id : others)
        if (ColliderBody* other = FindCollider(id))
            Deliver(
                *other,
                [&](Component& x) {
                    Engine::Guarded(x, "OnTriggerExit", [&] { x.OnTriggerExit(c); });
                },
                [&] { return FindCollider(id) != nullptr; });
}

void World::Delist(Rigidbody& r) {
    BodyState* bs = r.state_;
    if (!bs) return;
    if (bs->body) {
        // Kept on the component, so that a body enlisted again starts with the motion it had;
        // Rebuild reads these on the first build.
        r.velocity_ = ToGlm(bs->body->getLinearVelocity());
        r.angularVelocity_ = ToGlm(bs->body->getAngularVelocity());
    }
    r.state_ = nullptr;
    r.transform().stepPose = nullptr;
    // Its colliders are only queued here. By the time they are built, byObject has lost this entry
    // and they find the next body up, or none.
    RemoveBody(*bs);
    byObject.erase(&r.gameObject());
    bodies.erase(bs->id);
}

void World::Flush() {
    if (pendingBodies.empty() && pendingColliders.empty()) return;
    std::vector<uint64_t> ids;
    // Swapped out first, so an id queued during the loop waits for the next flush. An id listed
    // twice is built once, and one whose collider has left is skipped.
    ids.swap(pendingColliders);
    for (uint64_t id : ids)
        if (ColliderBody* cb = FindCollider(id); cb && !cb->built) Build(*cb);
    // The ids aren't needed: a new record starts dirty, so the loop below finds it. Colliders came
    // first, so a body that gained three of them is rebuilt once.
    pendingBodies.clear();
    for (auto& [id, bs] : bodies)
        if (bs->dirty) Rebuild(*bs);
}

void World::SetGravity(glm::vec3 g) {
    world.setGravity(ToBt(g));
    // Bullet's own call passes over sleeping bodies, so gravity is set on each body that uses it,
    // and it is woken to start falling.
    for (auto& [id, bs] : bodies)
        if (bs->body && bs->gravity) {
            bs->body->setGravity(ToBt(g));
            bs->body->activate();
        }
}

btRigidBody* World::BulletBody(Rigidbody& r) {
    if (!r.state_) return nullptr;
    if (!r.state_->body || r.state_->dirty)
        if (Physics* p = r.engine().physics()) p->Flush();
    BodyState* bs = r.state_;
    return bs && bs->body && bs->inWorld ? bs->body.get() : nullptr;
}

// ---- lookups ------------------------------------------------------------------------------

ColliderBody* World::FindCollider(uint64_t id) {
    auto it = colliders.find(id);
    return it == colliders.end() ? nullptr : it->second.get();
}

BodyState* World::NearestBody(const GameObject& o) {
    // Starts at the object itself, so a body on the same object wins over one further up.
    for (const GameObject* g = &o; g; g = g->parent()) {
        auto it = byObject.find(g);
        if (it != byObject.end()) return it->second;
    }
    return nullptr;
}

glm::vec3 World::VelocityOf(const ColliderBody& cb) {
    if (cb.body && cb.body->body) {
        if (cb.body->kinematic) return ToGlm(cb.body->body->getLinearVelocity());
        // The solver has already changed the current velocity by the time contacts are read, so
        // the speed from before the substep is the one that tells how hard the hit was.
        return ToGlm(cb.body->preVelocity);
    }
    if (cb.kinematic)
        if (auto* rb = btRigidBody::upcast(cb.object.get())) return ToGlm(rb->getLinearVelocity());
    return glm::vec3(0);
}

// ---- building -----------------------------------------------------------------------------

void World::ApplySettings(BodyState& bs) {
    Rigidbody& r = *bs.owner;
    btRigidBody& b = *bs.body;
    bs.drag = r.drag;
    bs.angularDrag = r.angularDrag;
    bs.freeze = r.freezeRotation;
    b.setDamping(DampingOf(r.drag), DampingOf(r.angularDrag));
    // A factor of 0 cancels any spin from contacts and torques.
    b.setAngularFactor(r.freezeRotation ? 0.0f : 1.0f);
}

void World::Rebuild(BodyState& bs) {
    if (bs.inWorld) {
        // Bullet reads the flags and files the body under its collision group when it is added, so
        // changes are made while it is out.
        world.removeRigidBody(bs.body.get());
        bs.inWorld = false;
    }
    Rigidbody& r = *bs.owner;
    // Frozen or released, a body holds still: it comes back to physics at rest.
    const bool switched = bs.body && bs.kinematic != r.isKinematic;
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(bs.colliders.size()));
    for (ColliderBody* cb : bs.colliders)
        if (!cb->trigger) compound->addChildShape(cb->offset, cb->shape.get());
    bs.kinematic = r.isKinematic;
    bs.gravity = r.useGravity;
    bs.mass = r.mass;
    // Bullet takes mass 0 as immovable, so a dynamic body is kept at 1e-4 or more.
    float mass = bs.kinematic ? 0.0f : std::max(r.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        if (compound->getNumChildShapes() > 0)
            compound->calculateLocalInertia(mass, inertia);
        else
            inertia.setValue(mass * 0.1f, mass * 0.1f, mass * 0.1f);
    }
    if (!bs.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        info.m_friction = kFriction;
        bs.body = std::make_unique<btRigidBody>(info);
        bs.body->setUserIndex(kBodyOwner);
        bs.body->setUserPointer(&bs);
        // Only the first build takes the pose from the transform; later ones keep the pose Bullet
        // has.
        WorldPose p = PoseOf(r.gameObject());
        bs.body->setWorldTransform(ToBt(p.pos, p.rot));
        // Bullet derives a kinematic body's velocity from the gap between this pose and the
        // current one. Left at the origin, it would show a huge speed on the first step.
        bs.body->setInterpolationWorldTransform(bs.body->getWorldTransform());
        bs.pose.pos = bs.pose.prevPos = p.pos;
        bs.pose.rot = bs.pose.prevRot = p.rot;
        bs.body->setLinearVelocity(ToBt(r.velocity_));
        bs.body->setAngularVelocity(ToBt(r.angularVelocity_));
        if (!r.isKinematic && r.velocity_ == glm::vec3(0) && r.angularVelocity_ == glm::vec3(0))
            fresh.push_back(bs.id);
    } else {
        bs.body->setCollisionShape(compound.get());
        bs.body->setMassProps(mass, inertia);
    }
    if (switched) {
        bs.body->setLinearVelocity(btVector3(0, 0, 0));
        bs.body->setAngularVelocity(btVector3(0, 0, 0));
        bs.body->clearForces();
        bs.body->setInterpolationWorldTransform(bs.body->getWorldTransform());
        bs.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        bs.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        BreakMotion(r);
    }
    // Frees the old compound, which is possible only now that the body points at the new one.
    bs.compound = std::move(compound);
    int flags = bs.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (bs.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    bs.body->setCollisionFlags(flags);
    // Without the flag, adding the body to the world would give it the world's gravity.
    bs.body->setFlags(bs.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    ApplySettings(bs);
    bs.body->updateInertiaTensor();
    if (bs.kinematic)
        // Its own group, so that trigger volumes still see a frozen body (a car stopped at a
        // finish, a lift): static bodies and other kinematic ones it cannot push are left out.
        world.addRigidBody(bs.body.get(), btBroadphaseProxy::KinematicFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^
                               btBroadphaseProxy::KinematicFilter);
    else
        world.addRigidBody(bs.body.get());
    bs.body->setGravity(bs.gravity ? world.getGravity() : btVector3(0, 0, 0));
    // Forced, because Bullet's plain setter won't leave DISABLE_DEACTIVATION, and a body released
    // from kinematic has to be able to sleep again.
    bs.body->forceActivationState(bs.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    bs.body->activate(true);
    bs.inWorld = true;
    bs.dirty = false;
}

// Copies the settings it builds from into the record, so later changes can be noticed, then takes
// one of three ways: child of a body, static trigger or static solid.
void World::Build(ColliderBody& cb) {
    Collider& c = *cb.owner;
    GameObject& o = c.gameObject();
    WorldPose p = PoseOf(o);
    cb.desc = c.Describe();
    cb.center = c.center;
    cb.trigger = c.isTrigger;
    cb.scale = p.scale;
    cb.pos = p.pos;
    cb.rot = p.rot;
    cb.kinematic = cb.gliding = false;
    cb.shape = MakeShape(cb.desc, p.scale);
    cb.shape->setUserPointer(&cb);
    glm::vec3 local = ShapeCenter(cb);
    BodyState* bs = NearestBody(o);
    if (bs) {
        WorldPose rp = PoseOf(bs->owner->gameObject());
        glm::quat inv = glm::conjugate(rp.rot);
        glm::quat relRot = inv * p.rot;
        // Say the body is at x = 10, the object at x = 12, both unrotated, and the shape's centre
        // is 1 along x: the offset is 2 + 1 = 3.
        glm::vec3 relPos = inv * (p.pos - rp.pos) + relRot * local;
        cb.offset = ToBt(relPos, relRot);
        cb.body = bs;
        bs->colliders.push_back(&cb);
        if (cb.trigger) {
            // Before the body's first Rebuild there is no Bullet pose yet, so the object's own is
            // used.
            btTransform at = bs->body ? bs->body->getWorldTransform() : ToBt(rp.pos, rp.rot);
            AddTrigger(cb, at * cb.offset, btBroadphaseProxy::AllFilter);
            attachedTriggers.push_back(&cb);
        } else {
            // A solid child is not added to the world itself; the rebuild later in the flush puts
            // it in the compound.
            bs->dirty = true;
        }
    } else {
        btTransform at = ToBt(p.pos + p.rot * local, p.rot);
        if (cb.trigger) {
            // Clears the trigger bit as well, so a trigger standing on its own pairs with neither
            // static bodies nor other triggers.
            AddTrigger(cb, at, kStaticMask ^ btBroadphaseProxy::SensorTrigger);
            // Asleep like a static body: what rests inside it costs nothing until one of them
            // moves (a pair with a sleeping body is not tested again; its overlap stands).
            cb.object->forceActivationState(ISLAND_SLEEPING);
        } else {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, cb.shape.get());
            info.m_friction = kFriction;
            info.m_startWorldTransform = at;
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setUserIndex(kColliderOwner);
            rb->setUserPointer(&cb);
            world.addRigidBody(rb.get());
            // Static bodies never move by themselves: no AABB refresh until code moves them.
            rb->forceActivationState(ISLAND_SLEEPING);
            cb.object = std::move(rb);
        }
        // Looked at again only when its object (or one above it) moves.
        engine.WatchPose(o, true);
        cb.watched = true;
    }
    cb.built = true;
}

void World::AddTrigger(ColliderBody& cb, const btTransform& at, int mask) {
    auto ghost = std::make_unique<btCollisionObject>();
    ghost->setCollisionShape(cb.shape.get());
    ghost->setWorldTransform(at);
    ghost->setCollisionFlags(ghost->getCollisionFlags() |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ghost->setUserIndex(kColliderOwner);
    ghost->setUserPointer(&cb);
    world.addCollisionObject(ghost.get(), btBroadphaseProxy::SensorTrigger, mask);
    cb.object = std::move(ghost);
}

// Undoes Build from whatever state the record is in, and has no effect on a collider that isn't
// built. Without `rebuildBody`, a body losing a solid child leaves the world and stays dirty until
// a later Rebuild.
void World::Unbuild(ColliderBody& cb, bool rebuildBody) {
    if (cb.object) {
        if (auto* rb = btRigidBody::upcast(cb.object.get()))
            world.removeRigidBody(rb);
        else
            world.removeCollisionObject(cb.object.get());
        cb.object.reset();
    }
    attachedTriggers.erase(std::remove(attachedTriggers.begin(), attachedTriggers.end(), &cb),
                           attachedTriggers.end());
    gliding.erase(std::remove(gliding.begin(), gliding.end(), &cb), gliding.end());
    if (cb.watched) {
        engine.WatchPose(cb.owner->gameObject(), false);
        cb.watched = false;
    }
    if (BodyState* bs = cb.body) {
        bs->colliders.erase(std::remove(bs->colliders.begin(), bs->colliders.end(), &cb),
                            bs->colliders.end());
        cb.body = nullptr;
        // The compound must drop the child before its shape goes.
        if (!cb.trigger && bs->body) {
            if (rebuildBody)
                Rebuild(*bs);
            else if (bs->inWorld) {
                // With several children this happens at the first one; the rest find the body
                // already out and its compound gone.
                world.removeRigidBody(bs->body.get());
                bs->inWorld = false;
                bs->compound.reset();
                bs->dirty = true;
            }
        }
    }
    // Last, since the static object and the compound both pointed at this shape.
    cb.shape.reset();
    cb.built = false;
}

void World::Watch(BodyState& bs, bool watch) {
    // Repeated calls with the same value do nothing, so the engine's watch is switched on and off
    // in matching pairs.
    if (bs.watching == watch) return;
    engine.WatchPose(bs.owner->gameObject(), watch);
    bs.watching = watch;
    bs.moved = false;
    // Drawn where it lies from now on.
    bs.pose.prevPos = bs.pose.pos;
    bs.pose.prevRot = bs.pose.rot;
}

void World::RemoveBody(BodyState& bs) {
    Watch(bs, false);
    // Walks a copy, because Unbuild erases from bs.colliders.
    for (ColliderBody* cb : std::vector<ColliderBody*>(bs.colliders)) {
        Unbuild(*cb, false);
        pendingColliders.push_back(cb->id);  // they stay, now static or on another body
    }
    if (bs.inWorld) world.removeRigidBody(bs.body.get());
    bs.inWorld = false;
}

}  // namespace sc::physics
