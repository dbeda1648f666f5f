#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <glm/gtc/matrix_transform.hpp>
#include <set>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace sc {

using namespace physics;

namespace {

Physics* g_physics = nullptr;

constexpr float kFriction = 0.6f;
constexpr float kHullMargin =
    0.01f;  // hulls grow by their margin; keep ramps close to the drawn face
constexpr float kPlaneSlab = 1.0f;   // a plane collides as a slab this thick under its surface
constexpr float kTouching = 0.001f;  // contact distance that counts as touching
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

struct WorldPose {
    glm::vec3 pos{0};
    glm::quat rot{1, 0, 0, 0};
    glm::vec3 scale{1};
};

WorldPose PoseOf(const GameObject& o) {
    const Transform& t = o.transform();
    WorldPose p{t.position(), t.rotation(), t.localScale};
    for (const GameObject* g = o.parent(); g; g = g->parent()) p.scale *= g->transform().localScale;
    return p;
}

btTransform ToBt(glm::vec3 pos, glm::quat rot) {
    return btTransform(physics::ToBt(rot), physics::ToBt(pos));
}

float MaxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

std::unique_ptr<btConvexHullShape> Hull(std::initializer_list<glm::vec3> points, glm::vec3 scale) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (glm::vec3 p : points) hull->addPoint(physics::ToBt(p * scale), false);
    hull->recalcLocalAabb();
    hull->setMargin(kHullMargin);
    return hull;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& d, glm::vec3 s) {
    using K = ColliderShape::Kind;
    glm::vec3 a = glm::abs(s);
    const float h = 0.5f;
    switch (d.kind) {
        case K::Box:
            return std::make_unique<btBoxShape>(physics::ToBt(glm::abs(d.size) * a * 0.5f));
        case K::Sphere:
            return std::make_unique<btSphereShape>(std::abs(d.size.x) * std::max({a.x, a.y, a.z}));
        case K::Capsule: {
            int axis = std::clamp(d.axis, 0, 2);
            float across = MaxAbs(a[(axis + 1) % 3], a[(axis + 2) % 3]);
            float radius = std::abs(d.size.x) * across;
            float length = std::max(0.0f, std::abs(d.size.y) * a[axis] - 2 * radius);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, length);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, length);
            return std::make_unique<btCapsuleShape>(radius, length);
        }
        case K::Cylinder: {
            // As a hull of the drawn 24-sided prism: Bullet's round cylinder skids when it lands.
            auto hull = std::make_unique<btConvexHullShape>();
            for (int i = 0; i < 24; ++i) {
                float t = static_cast<float>(i) * 6.2831853f / 24;
                for (float y : {-h, h})
                    hull->addPoint(
                        physics::ToBt(glm::vec3(std::cos(t) * h, y, std::sin(t) * h) * s), false);
            }
            hull->recalcLocalAabb();
            hull->setMargin(kHullMargin);
            return hull;
        }
        case K::Ramp:  // the drawn ramp: full back face at +z, slope down to the front edge at -z
            return Hull({{-h, -h, -h}, {h, -h, -h}, {-h, -h, h}, {h, -h, h}, {-h, h, h}, {h, h, h}},
                        s);
        case K::Wedge:  // ridge along z at the top, centred in x
            return Hull({{-h, -h, -h}, {h, -h, -h}, {-h, -h, h}, {h, -h, h}, {0, h, h}, {0, h, -h}},
                        s);
        case K::Plane:
            return std::make_unique<btBoxShape>(btVector3(h * a.x, kPlaneSlab / 2, h * a.z));
    }
    return std::make_unique<btBoxShape>(btVector3(h, h, h));
}

// Where the shape sits in its object's frame, scale applied.
glm::vec3 ShapeCenter(const ColliderBody& cb) {
    glm::vec3 c = cb.center * cb.scale;
    if (cb.desc.kind == ColliderShape::Kind::Plane) c.y -= kPlaneSlab / 2;
    return c;
}

float DampingOf(float perSecond) {
    // Bullet scales velocity by (1 - d) per second; drag is a rate, so match exp(-drag).
    return std::clamp(1.0f - std::exp(-std::max(perSecond, 0.0f)), 0.0f, 1.0f);
}

using PairKey = std::pair<uint64_t, uint64_t>;

PairKey KeyOf(const ColliderBody* a, const ColliderBody* b) {
    return a->id < b->id ? PairKey{a->id, b->id} : PairKey{b->id, a->id};
}

struct Contact {
    uint64_t a = 0, b = 0;  // ids: a handler may switch either off before its turn
    glm::vec3 point{0};
    glm::vec3 normal{0};  // from b toward a
    glm::vec3 velocityA{0}, velocityB{0};
};

// The collider behind one side of a contact or ray hit.
ColliderBody* ColliderOf(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderOwner) return static_cast<ColliderBody*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyOwner) return nullptr;
    auto* bs = static_cast<BodyState*>(o->getUserPointer());
    int n = bs->compound ? bs->compound->getNumChildShapes() : 0;
    if (n == 0) return nullptr;
    if (childIndex < 0 || childIndex >= n) childIndex = 0;
    return static_cast<ColliderBody*>(bs->compound->getChildShape(childIndex)->getUserPointer());
}

}  // namespace

struct Physics::World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    uint64_t nextId = 1;
    std::map<uint64_t, std::unique_ptr<ColliderBody>> colliders;
    std::map<uint64_t, std::unique_ptr<BodyState>> bodies;
    std::unordered_map<const GameObject*, BodyState*> byObject;
    std::vector<uint64_t> pendingColliders;
    std::vector<uint64_t> pendingBodies;
    std::map<PairKey, std::pair<uint64_t, uint64_t>> triggers;  // overlapping now
    std::set<PairKey> contacts;                                 // touching now
    std::vector<ColliderBody*> attachedTriggers;
    const Scene* unloading = nullptr;
    bool closing = false;

    ColliderBody* FindCollider(uint64_t id) {
        auto it = colliders.find(id);
        return it == colliders.end() ? nullptr : it->second.get();
    }

    BodyState* NearestBody(const GameObject& o) {
        for (const GameObject* g = &o; g; g = g->parent()) {
            auto it = byObject.find(g);
            if (it != byObject.end()) return it->second;
        }
        return nullptr;
    }

    glm::vec3 VelocityOf(const ColliderBody& cb) {
        if (cb.body && cb.body->body) {
            if (cb.body->kinematic) return ToGlm(cb.body->body->getLinearVelocity());
            return ToGlm(cb.body->preVelocity);
        }
        if (cb.kinematic)
            if (auto* rb = btRigidBody::upcast(cb.object.get()))
                return ToGlm(rb->getLinearVelocity());
        return glm::vec3(0);
    }

    void ApplySettings(BodyState& bs) {
        Rigidbody& r = *bs.owner;
        btRigidBody& b = *bs.body;
        bs.drag = r.drag;
        bs.angularDrag = r.angularDrag;
        bs.freeze = r.freezeRotation;
        b.setDamping(DampingOf(r.drag), DampingOf(r.angularDrag));
        b.setAngularFactor(r.freezeRotation ? 0.0f : 1.0f);
    }

    // (Re)makes a body's compound from its colliders and puts it in the world.
    void Rebuild(BodyState& bs) {
        if (bs.inWorld) {
            world.removeRigidBody(bs.body.get());
            bs.inWorld = false;
        }
        Rigidbody& r = *bs.owner;
        auto compound =
            std::make_unique<btCompoundShape>(true, static_cast<int>(bs.colliders.size()));
        for (ColliderBody* cb : bs.colliders)
            if (!cb->trigger) compound->addChildShape(cb->offset, cb->shape.get());
        bs.kinematic = r.isKinematic;
        bs.gravity = r.useGravity;
        bs.mass = r.mass;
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
            WorldPose p = PoseOf(r.gameObject());
            bs.body->setWorldTransform(ToBt(p.pos, p.rot));
            bs.body->setInterpolationWorldTransform(bs.body->getWorldTransform());
            bs.pos = bs.prevPos = p.pos;
            bs.rot = bs.prevRot = p.rot;
            bs.body->setLinearVelocity(physics::ToBt(r.velocity_));
            bs.body->setAngularVelocity(physics::ToBt(r.angularVelocity_));
        } else {
            bs.body->setCollisionShape(compound.get());
            bs.body->setMassProps(mass, inertia);
        }
        bs.compound = std::move(compound);
        int flags = bs.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (bs.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        bs.body->setCollisionFlags(flags);
        bs.body->setFlags(bs.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
        ApplySettings(bs);
        bs.body->updateInertiaTensor();
        world.addRigidBody(bs.body.get());
        bs.body->setGravity(bs.gravity ? world.getGravity() : btVector3(0, 0, 0));
        bs.body->forceActivationState(bs.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        bs.body->activate(true);
        bs.inWorld = true;
        bs.dirty = false;
    }

    void Build(ColliderBody& cb) {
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
            glm::vec3 relPos = inv * (p.pos - rp.pos) + relRot * local;
            cb.offset = ToBt(relPos, relRot);
            cb.body = bs;
            bs->colliders.push_back(&cb);
            if (cb.trigger) {
                btTransform at = bs->body ? bs->body->getWorldTransform() : ToBt(rp.pos, rp.rot);
                AddTrigger(cb, at * cb.offset, btBroadphaseProxy::AllFilter);
                attachedTriggers.push_back(&cb);
            } else {
                bs->dirty = true;
            }
        } else {
            btTransform at = ToBt(p.pos + p.rot * local, p.rot);
            if (cb.trigger) {
                AddTrigger(cb, at, kStaticMask ^ btBroadphaseProxy::SensorTrigger);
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
        }
        cb.built = true;
    }

    void AddTrigger(ColliderBody& cb, const btTransform& at, int mask) {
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

    // Takes a collider's Bullet part away; the component may build again later.
    void Unbuild(ColliderBody& cb, bool rebuildBody = true) {
        if (cb.object) {
            if (auto* rb = btRigidBody::upcast(cb.object.get()))
                world.removeRigidBody(rb);
            else
                world.removeCollisionObject(cb.object.get());
            cb.object.reset();
        }
        attachedTriggers.erase(std::remove(attachedTriggers.begin(), attachedTriggers.end(), &cb),
                               attachedTriggers.end());
        if (BodyState* bs = cb.body) {
            bs->colliders.erase(std::remove(bs->colliders.begin(), bs->colliders.end(), &cb),
                                bs->colliders.end());
            cb.body = nullptr;
            // The compound must drop the child before its shape goes.
            if (!cb.trigger && bs->body) {
                if (rebuildBody)
                    Rebuild(*bs);
                else if (bs->inWorld) {
                    world.removeRigidBody(bs->body.get());
                    bs->inWorld = false;
                    bs->compound.reset();
                    bs->dirty = true;
                }
            }
        }
        cb.shape.reset();
        cb.built = false;
    }

    void RemoveBody(BodyState& bs) {
        for (ColliderBody* cb : std::vector<ColliderBody*>(bs.colliders)) {
            Unbuild(*cb, false);
            pendingColliders.push_back(cb->id);  // they stay, now static or on another body
        }
        if (bs.inWorld) world.removeRigidBody(bs.body.get());
        bs.inWorld = false;
    }

    bool Deliverable(const GameObject& o) const {
        return !closing && o.activeInHierarchy() && o.scene() != unloading;
    }

    // Calls `fn` on every active, enabled component of the collider's object and of its body's
    // object; stops early once `still` says the event no longer holds.
    template <class F, class S>
    void Deliver(ColliderBody& cb, F&& fn, S&& still) {
        GameObject* objects[2] = {&cb.owner->gameObject(), nullptr};
        if (cb.body && &cb.body->owner->gameObject() != objects[0])
            objects[1] = &cb.body->owner->gameObject();
        for (GameObject* o : objects) {
            if (!o || !Deliverable(*o)) continue;
            for (size_t i = 0; i < o->components().size(); ++i) {
                Component* c = o->components()[i].get();
                if (!c->isActiveAndEnabled()) continue;
                if (!still()) return;
                fn(*c);
            }
        }
    }
};

// ---- the system ---------------------------------------------------------------------------

Physics::Physics(Engine& engine) : engine_(engine), w_(std::make_unique<World>()) {
    g_physics = this;
    engine_.services().physics = this;
    w_->world.setGravity(btVector3(0, -9.81f, 0));
    w_->world.setForceUpdateAllAabbs(false);
    engine_.AddSystem(this);
    // Colliders already live (a runner that makes the world late) join now.
    for (Scene* s : engine_.loadedScenes())
        s->ForEach([this](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            for (auto& c : o.components()) {
                if (!c->isActiveAndEnabled()) continue;
                if (auto* r = dynamic_cast<Rigidbody*>(c.get())) Enlist(*r);
                if (auto* col = dynamic_cast<Collider*>(c.get())) Enlist(*col);
            }
        });
}

Physics::~Physics() {
    engine_.RemoveSystem(this);
    w_->closing = true;
    for (auto& [id, cb] : w_->colliders) {
        cb->owner->body_ = nullptr;
        w_->Unbuild(*cb, false);
    }
    for (auto& [id, bs] : w_->bodies) {
        bs->owner->state_ = nullptr;
        if (bs->inWorld) w_->world.removeRigidBody(bs->body.get());
    }
    w_->colliders.clear();
    w_->bodies.clear();
    if (g_physics == this) g_physics = nullptr;
    if (engine_.physics() == this) engine_.services().physics = nullptr;
}

Physics* Physics::Get() {
    return g_physics;
}

btDiscreteDynamicsWorld& Physics::dynamicsWorld() {
    return w_->world;
}

btRigidBody* Physics::BulletBody(Rigidbody& body) {
    if (!body.state_) return nullptr;
    if (!body.state_->body || body.state_->dirty)
        if (Physics* p = Get()) p->Flush();
    BodyState* bs = body.state_;
    return bs && bs->body && bs->inWorld ? bs->body.get() : nullptr;
}

glm::vec3 Physics::gravity() const {
    return ToGlm(w_->world.getGravity());
}

void Physics::SetGravity(glm::vec3 g) {
    w_->world.setGravity(physics::ToBt(g));
    for (auto& [id, bs] : w_->bodies)
        if (bs->body && bs->gravity) {
            bs->body->setGravity(physics::ToBt(g));
            bs->body->activate();
        }
}

size_t Physics::BodyCount() const {
    return static_cast<size_t>(w_->world.getNumCollisionObjects());
}

void Physics::Enlist(Collider& c) {
    if (c.body_ || &c.engine() != &engine_) return;
    auto cb = std::make_unique<ColliderBody>();
    cb->id = w_->nextId++;
    cb->owner = &c;
    c.body_ = cb.get();
    w_->pendingColliders.push_back(cb->id);
    w_->colliders[cb->id] = std::move(cb);
}

void Physics::Enlist(Rigidbody& r) {
    if (r.state_ || &r.engine() != &engine_) return;
    auto bs = std::make_unique<BodyState>();
    bs->id = w_->nextId++;
    bs->owner = &r;
    r.state_ = bs.get();
    w_->byObject[&r.gameObject()] = bs.get();
    w_->pendingBodies.push_back(bs->id);
    w_->bodies[bs->id] = std::move(bs);
    // Colliders below that were static, or rode a body further up, now ride this one.
    r.gameObject().ForEach([this](GameObject& o) {
        for (auto& comp : o.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->body_ && c->body_->built) {
                if (c->body_->body == w_->NearestBody(o)) continue;
                w_->Unbuild(*c->body_);
                w_->pendingColliders.push_back(c->body_->id);
            }
    });
}

void Physics::Delist(Collider& c) {
    ColliderBody* cb = c.body_;
    if (!cb) return;
    c.body_ = nullptr;
    World& w = *w_;
    std::vector<uint64_t> others;
    for (auto it = w.triggers.begin(); it != w.triggers.end();) {
        if (it->first.first == cb->id || it->first.second == cb->id) {
            others.push_back(it->first.first == cb->id ? it->first.second : it->first.first);
            it = w.triggers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = w.contacts.begin(); it != w.contacts.end();)
        it = (it->first == cb->id || it->second == cb->id) ? w.contacts.erase(it) : std::next(it);
    w.Unbuild(*cb);
    std::unique_ptr<ColliderBody> holder = std::move(w.colliders[cb->id]);
    w.colliders.erase(cb->id);
    // The one going away hears nothing; whoever it overlapped sees it leave.
    for (uint64_t id : others)
        if (ColliderBody* other = w.FindCollider(id))
            w.Deliver(
                *other,
                [&](Component& x) {
                    Engine::Guarded(x, "OnTriggerExit", [&] { x.OnTriggerExit(c); });
                },
                [&] { return w.FindCollider(id) != nullptr; });
}

void Physics::Delist(Rigidbody& r) {
    BodyState* bs = r.state_;
    if (!bs) return;
    if (bs->body) {
        r.velocity_ = ToGlm(bs->body->getLinearVelocity());
        r.angularVelocity_ = ToGlm(bs->body->getAngularVelocity());
    }
    r.state_ = nullptr;
    w_->RemoveBody(*bs);
    w_->byObject.erase(&r.gameObject());
    w_->bodies.erase(bs->id);
}

void Physics::Flush() {
    World& w = *w_;
    if (w.pendingBodies.empty() && w.pendingColliders.empty()) return;
    std::vector<uint64_t> ids;
    ids.swap(w.pendingColliders);
    for (uint64_t id : ids)
        if (ColliderBody* cb = w.FindCollider(id); cb && !cb->built) w.Build(*cb);
    w.pendingBodies.clear();
    for (auto& [id, bs] : w.bodies)
        if (bs->dirty) w.Rebuild(*bs);
}

void Physics::OnSceneUnloading(Scene& scene) {
    w_->unloading = &scene;
    std::vector<Collider*> colliders;
    for (auto& [id, cb] : w_->colliders)
        if (cb->owner->gameObject().scene() == &scene) colliders.push_back(cb->owner);
    for (Collider* c : colliders) Delist(*c);
    std::vector<Rigidbody*> bodies;
    for (auto& [id, bs] : w_->bodies)
        if (bs->owner->gameObject().scene() == &scene) bodies.push_back(bs->owner);
    for (Rigidbody* r : bodies) Delist(*r);
    w_->unloading = nullptr;
}

// ---- the step -----------------------------------------------------------------------------

void Physics::AfterFixedUpdate() {
    World& w = *w_;
    Flush();

    // Code may have moved, resized or retyped things since the last step.
    std::vector<ColliderBody*> changed;
    for (auto& [id, cbp] : w.colliders) {
        ColliderBody& cb = *cbp;
        if (!cb.built) continue;
        Collider& c = *cb.owner;
        if (c.isTrigger != cb.trigger || c.center != cb.center || !(c.Describe() == cb.desc)) {
            changed.push_back(&cb);
            continue;
        }
        if (cb.body) continue;  // rides its body
        WorldPose p = PoseOf(c.gameObject());
        if (p.scale != cb.scale) {
            changed.push_back(&cb);
            continue;
        }
        cb.gliding = false;
        if (p.pos == cb.pos && p.rot == cb.rot) continue;
        if (cb.trigger) {
            cb.object->setWorldTransform(ToBt(p.pos + p.rot * ShapeCenter(cb), p.rot));
        } else {
            if (!cb.kinematic) {
                cb.kinematic = true;
                cb.object->setCollisionFlags(cb.object->getCollisionFlags() |
                                             btCollisionObject::CF_KINEMATIC_OBJECT);
                cb.object->forceActivationState(DISABLE_DEACTIVATION);
            }
            cb.gliding = true;
            cb.fromPos = cb.pos;
            cb.fromRot = cb.rot;
        }
        cb.pos = p.pos;
        cb.rot = p.rot;
    }
    for (ColliderBody* cb : changed) {
        w.Unbuild(*cb);
        w.Build(*cb);
    }
    for (auto& [id, bsp] : w.bodies) {
        BodyState& bs = *bsp;
        Rigidbody& r = *bs.owner;
        if (r.isKinematic != bs.kinematic || r.useGravity != bs.gravity || r.mass != bs.mass)
            bs.dirty = true;
        if (bs.dirty) w.Rebuild(bs);
        if (r.drag != bs.drag || r.angularDrag != bs.angularDrag || r.freezeRotation != bs.freeze)
            w.ApplySettings(bs);
        const Transform& t = r.transform();
        glm::vec3 pos = t.position();
        glm::quat rot = t.rotation();
        bs.prevPos = bs.pos;
        bs.prevRot = bs.rot;
        bs.gliding = false;
        if (bs.kinematic) {
            glm::vec3 toPos = bs.hasTargetPos ? bs.targetPos : pos;
            glm::quat toRot = bs.hasTargetRot ? bs.targetRot : rot;
            bs.hasTargetPos = bs.hasTargetRot = false;
            if (toPos != bs.pos || toRot != bs.rot) {
                bs.gliding = true;
                bs.fromPos = bs.pos;
                bs.fromRot = bs.rot;
                bs.toPos = toPos;
                bs.toRot = toRot;
            }
        } else if (pos != bs.pos || rot != bs.rot) {
            // Moved from code: a teleport, drawn where it lands.
            bs.body->setWorldTransform(ToBt(pos, rot));
            bs.body->setInterpolationWorldTransform(bs.body->getWorldTransform());
            bs.body->activate(true);
            bs.pos = bs.prevPos = pos;
            bs.rot = bs.prevRot = rot;
        }
        if (bs.force != glm::vec3(0) || bs.torque != glm::vec3(0)) bs.body->activate();
    }

    const float dt = engine_.time.fixedDeltaTime;
    const float longest = substepSeconds > 0 ? substepSeconds : dt;
    const int n = std::max(1, static_cast<int>(std::ceil(dt / longest - 1e-4f)));
    const float h = dt / static_cast<float>(n);
    std::map<PairKey, std::pair<uint64_t, uint64_t>> overlapping;
    std::map<PairKey, Contact> touching;
    for (int i = 0; i < n; ++i) {
        float f = static_cast<float>(i + 1) / static_cast<float>(n);
        for (auto& [id, cb] : w.colliders)
            if (cb->gliding)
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
                if (bs.force != glm::vec3(0)) b.applyCentralForce(physics::ToBt(bs.force));
                if (bs.torque != glm::vec3(0)) b.applyTorque(physics::ToBt(bs.torque));
                bs.preVelocity = b.getLinearVelocity();
            }
        }
        w.world.stepSimulation(h, 0, h);
        for (ColliderBody* cb : w.attachedTriggers)
            if (cb->body->body)
                cb->object->setWorldTransform(cb->body->body->getWorldTransform() * cb->offset);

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
                overlapping.emplace(key, std::pair{a->id, b->id});
            } else if (!touching.count(key)) {
                Contact ct;
                ct.a = a->id;
                ct.b = b->id;
                ct.point = ToGlm(deepest->getPositionWorldOnB());
                ct.normal = ToGlm(deepest->m_normalWorldOnB);
                ct.velocityA = w.VelocityOf(*a);
                ct.velocityB = w.VelocityOf(*b);
                touching.emplace(key, ct);
            }
        }
    }
    for (auto& [id, bs] : w.bodies) {
        bs->force = bs->torque = glm::vec3(0);
        if (!bs->body) continue;
        if (bs->gliding) {
            bs->pos = bs->toPos;
            bs->rot = bs->toRot;
        } else if (!bs->kinematic && bs->body->isActive()) {
            const btTransform& t = bs->body->getWorldTransform();
            bs->pos = ToGlm(t.getOrigin());
            bs->rot = glm::normalize(ToGlm(t.getRotation()));
        } else {
            continue;
        }
        Transform& tr = bs->owner->transform();
        tr.SetPosition(bs->pos);
        tr.SetRotation(bs->rot);
        // Read back, so a parent's rounding is not taken for a move from code next step.
        bs->pos = tr.position();
        bs->rot = tr.rotation();
    }

    // Events, after the whole step. Each is checked again as it is delivered: an earlier handler
    // may have switched either side off.
    std::vector<PairKey> exits;
    for (auto& [key, ids] : w.triggers)
        if (!overlapping.count(key)) exits.push_back(key);
    // Each side of a trigger pair hears about the other; the second side only if the first one's
    // handlers left it in the world.
    auto tellBoth = [&w](ColliderBody& a, uint64_t ib, const char* moment,
                         void (Component::*handler)(Collider&),
                         const std::function<bool()>& still) {
        Collider& first = *a.owner;
        ColliderBody* b = w.FindCollider(ib);
        if (!b) return;
        Collider& second = *b->owner;
        w.Deliver(
            a, [&](Component& x) { Engine::Guarded(x, moment, [&] { (x.*handler)(second); }); },
            still);
        if (ColliderBody* b2 = w.FindCollider(ib))
            w.Deliver(
                *b2,
                [&](Component& x) { Engine::Guarded(x, moment, [&] { (x.*handler)(first); }); },
                still);
    };
    for (const PairKey& key : exits) {
        auto it = w.triggers.find(key);
        if (it == w.triggers.end()) continue;
        auto [ia, ib] = it->second;
        w.triggers.erase(it);
        ColliderBody* a = w.FindCollider(ia);
        ColliderBody* b = w.FindCollider(ib);
        if (!a || !b) continue;
        tellBoth(*a, ib, "OnTriggerExit", &Component::OnTriggerExit,
                 [&] { return w.FindCollider(ia) && w.FindCollider(ib); });
    }
    for (auto& [key, ids] : overlapping) {
        if (w.triggers.count(key)) continue;
        auto [ia, ib] = ids;
        ColliderBody* a = w.FindCollider(ia);
        ColliderBody* b = w.FindCollider(ib);
        if (!a || !b || !a->built || !b->built) continue;
        w.triggers.emplace(key, ids);
        tellBoth(*a, ib, "OnTriggerEnter", &Component::OnTriggerEnter,
                 [&, k = key] { return w.triggers.count(k) > 0; });
    }
    std::set<PairKey> was;
    was.swap(w.contacts);
    for (auto& [key, ct] : touching) w.contacts.insert(key);
    for (auto& [key, ct] : touching) {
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

// ---- queries ------------------------------------------------------------------------------

namespace {

bool Admits(const ColliderBody* cb, uint32_t layerMask, bool hitTriggers) {
    if (!cb || (cb->trigger && !hitTriggers)) return false;
    int layer = cb->owner->gameObject().layer;
    return layer >= 0 && layer < 32 && (layerMask >> layer) & 1u;
}

struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
    RayFilter(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
    uint32_t layerMask;
    bool hitTriggers;
    ColliderBody* hit = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!hitTriggers && o->getUserIndex() == kColliderOwner &&
            static_cast<ColliderBody*>(o->getUserPointer())->trigger)
            return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (physics::IsBoxPart(r.m_collisionObject, child))
            return m_closestHitFraction;  // met exactly
        ColliderBody* cb = ColliderOf(r.m_collisionObject, child);
        if (!Admits(cb, layerMask, hitTriggers)) return m_closestHitFraction;
        hit = cb;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

struct OverlapFilter : btCollisionWorld::ContactResultCallback {
    uint32_t layerMask = kAllLayers;
    bool hitTriggers = false;
    std::vector<Collider*> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* other, int, int index1) override {
        if (cp.getDistance() > kTouching) return 0;
        ColliderBody* cb = ColliderOf(other->getCollisionObject(), index1);
        if (Admits(cb, layerMask, hitTriggers) &&
            std::find(found.begin(), found.end(), cb->owner) == found.end())
            found.push_back(cb->owner);
        return 0;
    }
};

}  // namespace

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                      RaycastHit* hit, bool hitTriggers) {
    Physics* p = Get();
    float len = glm::length(direction);
    if (!p || len < 1e-8f || !(maxDistance > 0)) return false;
    p->Flush();
    glm::vec3 dir = direction / len;
    float reach = std::min(maxDistance, 1e5f);
    btVector3 from = physics::ToBt(origin), to = physics::ToBt(origin + dir * reach);
    RayFilter cb(from, to, layerMask, hitTriggers);
    p->w_->world.rayTest(from, to, cb);

    // Boxes, alone or as parts of a compound, among what the broadphase says the segment crosses.
    struct Candidates : btBroadphaseRayCallback {
        std::vector<const btCollisionObject*> found;
        bool process(const btBroadphaseProxy* proxy) override {
            found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    } candidates;
    for (int i = 0; i < 3; ++i) {
        candidates.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        candidates.m_signs[i] = candidates.m_rayDirectionInverse[i] < 0;
    }
    candidates.m_lambda_max = reach;
    p->w_->world.getBroadphase()->rayTest(from, to, candidates);
    ColliderBody* boxHit = nullptr;
    btScalar boxFraction = cb.hasHit() && cb.hit ? cb.m_closestHitFraction : btScalar(1);
    btVector3 boxNormal(0, 0, 0);
    auto tryBox = [&](const btCollisionObject* o, int child, const btTransform& pose,
                      const btBoxShape& box) {
        ColliderBody* owner = ColliderOf(o, child);
        if (!Admits(owner, layerMask, hitTriggers)) return;
        btScalar f;
        btVector3 n;
        if (physics::RayBox(pose, box.getHalfExtentsWithMargin(), from, to, f, n) &&
            f < boxFraction) {
            boxFraction = f;
            boxNormal = n;
            boxHit = owner;
        }
    };
    for (const btCollisionObject* o : candidates.found) {
        const btCollisionShape* s = o->getCollisionShape();
        if (s->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            tryBox(o, -1, o->getWorldTransform(), *static_cast<const btBoxShape*>(s));
        } else if (s->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* c = static_cast<const btCompoundShape*>(s);
            for (int i = 0; i < c->getNumChildShapes(); ++i)
                if (c->getChildShape(i)->getShapeType() == BOX_SHAPE_PROXYTYPE)
                    tryBox(o, i, o->getWorldTransform() * c->getChildTransform(i),
                           *static_cast<const btBoxShape*>(c->getChildShape(i)));
        }
    }

    ColliderBody* found = boxHit ? boxHit : (cb.hasHit() ? cb.hit : nullptr);
    if (!found) return false;
    if (hit) {
        btScalar fraction = boxHit ? boxFraction : cb.m_closestHitFraction;
        hit->collider = found->owner;
        hit->rigidbody = found->body ? found->body->owner : nullptr;
        hit->point = ToGlm(from.lerp(to, fraction));
        hit->normal = glm::normalize(boxHit ? ToGlm(boxNormal) : ToGlm(cb.m_hitNormalWorld));
        hit->distance = fraction * reach;
    }
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                                              bool hitTriggers) {
    Physics* p = Get();
    if (!p || !(radius > 0)) return {};
    p->Flush();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), physics::ToBt(center)));
    OverlapFilter cb;
    cb.layerMask = layerMask;
    cb.hitTriggers = hitTriggers;
    p->w_->world.contactTest(&probe, cb);
    return cb.found;
}

glm::mat4 Physics::RenderMatrix(const GameObject& object) {
    glm::mat4 world = object.transform().WorldMatrix();
    Physics* p = Get();
    if (!p || &object.engine() != &p->engine_) return world;
    const BodyState* bs = p->w_->NearestBody(object);
    if (!bs || !bs->body || (bs->pos == bs->prevPos && bs->rot == bs->prevRot)) return world;
    // Moved from code since the step: show where it is.
    const Transform& t = bs->owner->transform();
    if (glm::distance(t.position(), bs->pos) > 1e-4f) return world;
    float a = static_cast<float>(std::clamp(p->engine_.fixedStepFraction(), 0.0, 1.0));
    glm::vec3 pos = glm::mix(bs->prevPos, bs->pos, a);
    glm::quat rot = glm::slerp(bs->prevRot, bs->rot, a);
    glm::mat4 shift = glm::translate(glm::mat4(1), pos) *
                      glm::mat4_cast(rot * glm::conjugate(bs->rot)) *
                      glm::translate(glm::mat4(1), -bs->pos);
    return shift * world;
}

GameObject& Collision::gameObject() const {
    return collider->gameObject();
}

}  // namespace sc
