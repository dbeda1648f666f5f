#pragma once
// The world's inner state: Bullet's objects and the records that tie them to components. Private
// to the physics sources; platform/vehicle reaches what it needs through Backend.h.
#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/Convert.h"

namespace sc::physics {

constexpr float kFriction = 0.6f;
constexpr float kTouching = 0.001f;  // contact distance that counts as touching

// Bullet objects carry their owner in the user pointer; the user index says which kind it is.
enum OwnerKind { kColliderOwner = 1, kBodyOwner = 2 };

struct BodyState;

struct ColliderBody {
    uint64_t id = 0;
    Collider* owner = nullptr;
    BodyState* body = nullptr;  // the body it moves with, while built
    bool built = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static body or trigger; none as a compound child
    btTransform offset = btTransform::getIdentity();  // pose in the body's frame
    // As built, to notice changes.
    ColliderShape desc;
    glm::vec3 center{0};
    bool trigger = false;
    glm::vec3 scale{1};
    glm::vec3 pos{0};  // the object's world pose last pushed (static colliders)
    glm::quat rot{1, 0, 0, 0};
    bool kinematic = false;  // a static collider that has been moved from code
    bool gliding = false;    // moving this step
    bool watched = false;    // a static one, told by the engine when its object moves
    glm::vec3 fromPos{0};
    glm::quat fromRot{1, 0, 0, 0};
};

struct BodyState {
    uint64_t id = 0;
    Rigidbody* owner = nullptr;
    std::vector<ColliderBody*> colliders;  // compound children and the triggers riding along
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool dirty = true;
    // Settings as applied.
    float mass = 0, drag = 0, angularDrag = 0;
    bool kinematic = false, gravity = true, freeze = false;
    // The object's world pose after the last step and before it; its transform points here, so
    // the renderer can draw in between.
    StepPose pose;
    // The transform's local pose when the world last wrote or took it: a body whose own pose is
    // unchanged but whose world pose moved was moved by its parent.
    glm::vec3 localPos{0};
    glm::quat localRot{1, 0, 0, 0};
    glm::vec3 force{0}, torque{0};
    bool hasTargetPos = false, hasTargetRot = false;
    glm::vec3 targetPos{0};
    glm::quat targetRot{1, 0, 0, 0};
    bool gliding = false;
    glm::vec3 fromPos{0}, toPos{0};
    glm::quat fromRot{1, 0, 0, 0}, toRot{1, 0, 0, 0};
    btVector3 preVelocity{0, 0, 0};  // before the current substep, for impact speeds
    bool touched = false;  // touched something solid since its first step (see World::fresh)
    // Asleep, with the engine watching its object: the step reads its transform only once code
    // has moved it (or something above it).
    bool watching = false;
    bool moved = false;
};

using PairKey = std::pair<uint64_t, uint64_t>;

inline PairKey KeyOf(const ColliderBody* a, const ColliderBody* b) {
    return a->id < b->id ? PairKey{a->id, b->id} : PairKey{b->id, a->id};
}

// Asleep or static, so Bullet leaves its pairs alone: what it touched stays touched.
inline bool Resting(const ColliderBody& cb) {
    if (cb.body) return cb.body->body && cb.body->inWorld && !cb.body->body->isActive();
    return cb.object && !cb.object->isActive();
}

struct Contact {
    PairKey key;
    uint64_t a = 0, b = 0;  // ids: a handler may switch either off before its turn
    glm::vec3 point{0};
    glm::vec3 normal{0};  // from b toward a
    glm::vec3 velocityA{0}, velocityB{0};
};

struct Overlap {
    PairKey key;
    uint64_t a = 0, b = 0;
};

// What touched at some substep of this step, by collider pair, sorted by key once gathered. Kept
// by the world and cleared each step, so a step allocates nothing once the lists have grown.
struct StepContacts {
    std::vector<Overlap> overlapping;  // a trigger on either side
    std::vector<Contact> touching;     // the first contact seen
    void Clear() {
        overlapping.clear();
        touching.clear();
    }
};

// A pair touching now; both sides stay alive while it is listed (Delist takes it out).
struct TouchingPair {
    PairKey key;
    ColliderBody* a = nullptr;
    ColliderBody* b = nullptr;
};

// An object's world pose, with the scale its parents add.
struct WorldPose {
    glm::vec3 pos{0};
    glm::quat rot{1, 0, 0, 0};
    glm::vec3 scale{1};
};
WorldPose PoseOf(const GameObject& o);

// Whether the body's transform was moved from code since the world last wrote it, so that the next
// step puts it there at once: a teleport. A body carried along by its parent is not teleported: a
// dynamic one under a kinematic body rides on its contacts, a kinematic one glides with the parent.
// `pos` and `rot` are the transform's world pose now.
bool MovedFromCode(const BodyState& bs, glm::vec3 pos, glm::quat rot);

// The collider behind one side of a contact or ray hit.
ColliderBody* ColliderOf(const btCollisionObject* o, int childIndex);

// Bullet's world, but a sleeping body's pose is not predicted every substep: it stays where it
// lies, and a city's worth of props asleep costs nothing there.
class BulletWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  protected:
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
};

// The Bullet world and who owns what in it. Bodies and colliders join pending and are built at
// the next Flush; the step (Step.h) and the queries (Queries.h) work on what is built.
struct World {
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    BulletWorld world{&dispatcher, &broadphase, &solver, &config};

    uint64_t nextId = 1;
    std::map<uint64_t, std::unique_ptr<ColliderBody>> colliders;
    std::map<uint64_t, std::unique_ptr<BodyState>> bodies;
    std::unordered_map<const GameObject*, BodyState*> byObject;
    std::vector<uint64_t> pendingColliders;
    std::vector<uint64_t> pendingBodies;
    std::map<PairKey, std::pair<uint64_t, uint64_t>> triggers;  // overlapping now
    std::vector<TouchingPair> contacts;                         // touching now, sorted by key
    std::vector<TouchingPair> wasTouching;                      // the last step's, reused
    StepContacts step;                                          // this step's, reused
    std::vector<ColliderBody*> attachedTriggers;
    std::vector<ColliderBody*> gliding;  // static colliders moved from code, this step
    std::vector<uint64_t> written;       // static colliders whose fields a script set
    // Bodies made at rest since the last step: one lying on something after its first step goes
    // to sleep at once instead of after Bullet's two still seconds, so rows of props cost nothing
    // from the start.
    std::vector<uint64_t> fresh;
    size_t staticLooks = 0;  // static colliders looked at in the last step
    const Scene* unloading = nullptr;
    bool closing = false;

    void Enlist(Collider& c);
    void Delist(Collider& c);
    void Enlist(Rigidbody& r);
    void Delist(Rigidbody& r);
    void Flush();  // builds what joined since the last one
    void SetGravity(glm::vec3 g);
    // A Rigidbody's Bullet body, built now if it is pending; nullptr while it has none or is out
    // of the world.
    static btRigidBody* BulletBody(Rigidbody& r);
    // A teleport or a kinematic switch: what followed the body's motion starts over.
    static void BreakMotion(Rigidbody& r) { ++r.motionBreaks_; }
    static ColliderBody* BodyOf(const Collider& c) { return c.body_; }

    ColliderBody* FindCollider(uint64_t id);
    BodyState* NearestBody(const GameObject& o);
    glm::vec3 VelocityOf(const ColliderBody& cb);

    void ApplySettings(BodyState& bs);
    // (Re)makes a body's compound from its colliders and puts it in the world.
    void Rebuild(BodyState& bs);
    void Build(ColliderBody& cb);
    // Takes a collider's Bullet part away; the component may build again later.
    void Unbuild(ColliderBody& cb, bool rebuildBody = true);
    void RemoveBody(BodyState& bs);
    void Watch(BodyState& bs, bool watch);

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

  private:
    void AddTrigger(ColliderBody& cb, const btTransform& at, int mask);
};

}  // namespace sc::physics
