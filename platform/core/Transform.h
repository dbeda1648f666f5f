#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sc {

class GameObject;

// A simulated body's world pose after the last fixed step and before it. The physics world hangs
// it on the body's transform so frames drawn between steps can show the body part way.
struct StepPose {
    glm::vec3 prevPos{0}, pos{0};
    glm::quat prevRot{1, 0, 0, 0}, rot{1, 0, 0, 0};
};

// Local pose of an object; the world pose is derived through the parents.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    // The pose in the parent's frame. Setting it tells whoever watches this object's world pose
    // (the physics world, for static colliders) that it moved.
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(glm::vec3 p) {
        if (p == localPosition_) return;
        localPosition_ = p;
        Moved();
    }
    void SetLocalRotation(glm::quat q) {
        if (q == localRotation_) return;
        localRotation_ = q;
        Moved();
    }
    void SetLocalScale(glm::vec3 s) {
        if (s == localScale_) return;
        localScale_ = s;
        Moved();
    }
    const StepPose* stepPose = nullptr;  // while a physics body drives this object

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    glm::mat4 LocalMatrix() const;
    // Kept from the last call until this object or one above it moves or is moved under another
    // parent, so asking again for a pose that stood still costs nothing.
    const glm::mat4& WorldMatrix() const;
    // Another number each time the world matrix comes out different, so what is derived from it
    // (a renderer's bounds) can be kept while it stands still. Freshens the matrix first.
    uint64_t worldStamp() const {
        if (worldStale_) Refresh();
        return worldStamp_;
    }

    glm::vec3 position() const;
    void SetPosition(glm::vec3 world);
    glm::quat rotation() const;
    void SetRotation(glm::quat world);
    // Degrees, applied in the order z, x, y (roll, pitch, yaw), like most editors show them.
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    enum class Space { Self, World };
    void Rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
    void Translate(glm::vec3 delta, Space space = Space::Self);
    void LookAt(glm::vec3 worldTarget, glm::vec3 worldUp = {0, 1, 0});
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;

    static glm::quat Euler(glm::vec3 degrees);
    static glm::vec3 ToEuler(glm::quat q);
    static glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});

  private:
    friend class GameObject;
    void Moved();
    void MarkWorldStale();  // this one's and everything's under it
    void Refresh() const;
    GameObject& owner_;
    mutable glm::mat4 world_{1.0f};
    mutable uint64_t worldStamp_ = 0;
    mutable bool worldStale_ = true;
    glm::vec3 localPosition_{0, 0, 0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1, 1, 1};
};

}  // namespace sc
