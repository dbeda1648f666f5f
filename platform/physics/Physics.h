#pragma once
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"

namespace sc {

class Collider;
class Rigidbody;
namespace physics {
struct World;
}

// What a collision tells each of the two objects that touched.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body, if it has one
    // The other's velocity minus this one's, just before they touched.
    glm::vec3 relativeVelocity{0};
    glm::vec3 point{0};   // a contact point, world space
    glm::vec3 normal{0};  // pointing from the other toward this one
    GameObject& gameObject() const;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
};

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;  // layer i is bit i

// What a sphere cast passes through.
struct CastFilter {
    uint32_t layerMask = kAllLayers;
    bool hitTriggers = false;
    const Rigidbody* ignore = nullptr;  // this body's colliders (the cast's own car)
    float lighterThan = 0;  // kg: dynamic bodies under this mass are passed through (props)
};

// The physics world, one per engine, made by the runner. Each 0.02 s step of the engine is
// integrated in equal substeps no longer than `substepSeconds`; trigger and collision events reach
// components after the step, on the colliders' objects and their bodies' objects.
class Physics : public EngineSystem {
  public:
    explicit Physics(Engine& engine);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;
    Engine& engine() const { return engine_; }

    float substepSeconds = 1.0f / 120;  // cars feel solid at about 120 Hz
    glm::vec3 gravity() const;
    void SetGravity(glm::vec3 g);

    // The nearest collider the ray meets within `maxDistance`, on a layer in `layerMask`.
    bool Raycast(glm::vec3 origin, glm::vec3 direction,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 uint32_t layerMask = kAllLayers, RaycastHit* hit = nullptr,
                 bool hitTriggers = false);
    // The first collider a sphere of `radius` meets moved from `origin` along `direction`, within
    // `maxDistance`; `hit->distance` is how far the sphere's centre got.
    bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                    const CastFilter& filter = {}, RaycastHit* hit = nullptr);
    std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius,
                                         uint32_t layerMask = kAllLayers, bool hitTriggers = false);

    // Where to draw `object`: under a moving body, its pose between the last two steps by how far
    // the clock is into the next one; otherwise its transform's world matrix.
    static glm::mat4 RenderMatrix(const GameObject& object);

    void AfterFixedUpdate() override;
    void OnSceneUnloading(Scene& scene) override;
    void OnFieldsWritten(Component& c) override;

    // Builds the bodies of colliders that joined since the last step (queries and Rigidbody calls
    // do it themselves).
    void Flush();
    size_t BodyCount() const;  // Bullet objects in the world (tests, diagnostics)
    // Static colliders the last step looked at: those whose objects moved or whose fields a
    // script set; the rest cost nothing (tests, diagnostics).
    size_t StaticCollidersSynced() const;

    // The Bullet side, for the physics and vehicle backends (platform/physics/bullet/).
    physics::World& world() { return *w_; }

  private:
    friend class Collider;
    friend class Rigidbody;
    void Enlist(Collider& c);
    void Delist(Collider& c);
    void Enlist(Rigidbody& r);
    void Delist(Rigidbody& r);

    Engine& engine_;
    std::unique_ptr<physics::World> w_;
};

}  // namespace sc
