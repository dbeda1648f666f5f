/*
 * Stands between the engine and the Bullet world held in w_. Components enlist and delist
 * themselves as they are enabled and disabled, and each fixed update builds whatever is waiting
 * before it steps the world. Queries are handed to the bullet/ functions with the same world.
 * Scene unloading and script writes to fields arrive as engine callbacks and are turned into
 * delistings and a list of colliders to look at again.
 */
#include "platform/physics/Physics.h"

#include "platform/core/GameObject.h"
#include "platform/geometry/DrawPose.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/Backend.h"
#include "platform/physics/bullet/Queries.h"
#include "platform/physics/bullet/Step.h"
#include "platform/physics/bullet/World.h"

// The engine-facing system; the world itself, its step and its queries live in bullet/.

namespace sc {

Physics::Physics(Engine& engine) : engine_(engine), w_(std::make_unique<physics::World>(engine)) {
    engine_.services().physics = this;
    engine_.AddSystem(this);
    // Colliders already live (a runner that makes the world late) join now.
    for (Scene* s : engine_.loadedScenes())
        s->ForEach([this](GameObject& o) {
            // Objects and components that are not active are left out; their own OnEnable enlists
            // them later.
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
    w_.reset();
    // Cleared only if it still points here, so another Physics registered in the meantime stays in
    // place.
    if (engine_.physics() == this) engine_.services().physics = nullptr;
}

glm::vec3 Physics::gravity() const {
    return physics::ToGlm(w_->world.getGravity());
}

void Physics::SetGravity(glm::vec3 g) {
    w_->SetGravity(g);
}

size_t Physics::BodyCount() const {
    // Counts Bullet objects, not colliders: three solid colliders joined in one body's compound
    // add one.
    return static_cast<size_t>(w_->world.getNumCollisionObjects());
}

size_t Physics::StaticCollidersSynced() const {
    return w_->staticLooks;
}

void Physics::Enlist(Collider& c) {
    w_->Enlist(c);
}

void Physics::Enlist(Rigidbody& r) {
    w_->Enlist(r);
}

void Physics::Delist(Collider& c) {
    w_->Delist(c);
}

void Physics::Delist(Rigidbody& r) {
    w_->Delist(r);
}

void Physics::Flush() {
    w_->Flush();
}

void Physics::OnSceneUnloading(Scene& scene) {
    // Names the scene to the world while its colliders and bodies are delisted, and must return to
    // null afterwards.
    w_->unloading = &scene;
    // Owners are gathered before any is delisted, so that Delist can change the map without
    // upsetting the loop over it.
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

// Queues the collider's id rather than a pointer, so an entry cannot dangle if the collider goes
// before the list is read. A collider without a record in the world is not queued.
void Physics::OnFieldsWritten(Component& c) {
    // Static colliders are otherwise looked at only when they move.
    if (auto* col = dynamic_cast<Collider*>(&c))
        if (physics::ColliderBody* cb = physics::World::BodyOf(*col)) w_->written.push_back(cb->id);
}

// Flushing first lets colliders enabled since the last step take part in this one. With a step of
// 0.02 s and substeps of at most 1/120 s, the world advances in three substeps of about 0.0067 s.
void Physics::AfterFixedUpdate() {
    w_->Flush();
    physics::Step(*w_, engine_.time.fixedDeltaTime, substepSeconds);
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                      RaycastHit* hit, bool hitTriggers) {
    return physics::Raycast(*w_, origin, direction, maxDistance, layerMask, hit, hitTriggers);
}

bool Physics::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                         const CastFilter& filter, RaycastHit* hit) {
    return physics::SphereCast(*w_, origin, radius, direction, maxDistance, filter, hit);
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                                              bool hitTriggers) {
    return physics::OverlapSphere(*w_, center, radius, layerMask, hitTriggers);
}

// Static, so drawing code can call it whether or not the engine has physics.
glm::mat4 Physics::RenderMatrix(const GameObject& object) {
    Physics* p = object.engine().physics();
    if (!p) return object.transform().WorldMatrix();
    return geometry::DrawMatrix(object, p->engine_.fixedStepFraction());
}

GameObject& Collision::gameObject() const {
    return collider->gameObject();
}

namespace physics {

btDiscreteDynamicsWorld& DynamicsWorld(Physics& physics) {
    return physics.world().world;
}

btRigidBody* BulletBody(Rigidbody& body) {
    return World::BulletBody(body);
}

// Grip and rolling resistance are read from the collider at the time of the call, so a script's
// change shows at once without a rebuild. An object with no collider behind it gives the default
// Surface.
Surface SurfaceOf(const btCollisionObject* object) {
    const ColliderBody* cb = ColliderOf(object, 0);
    if (!cb) return {};
    return {cb->owner->grip, cb->owner->rollingResistance};
}

}  // namespace physics

}  // namespace sc
