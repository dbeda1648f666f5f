#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace sc {

class Engine;
class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;
struct IndexMembership;

// A behaviour attached to an object. The runtime calls the virtual moments below; a failure inside
// one is logged and the frame goes on.
class Component : public Tracked {
  public:
    Component() = default;
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    // Immediate-mode drawing after the UI (labels, debug text).
    virtual void OnGUI() {}
    // Scene data or a script set some of its fields by name, past any setter.
    virtual void OnFieldsWritten() {}

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    const TypeInfo* type() const { return type_; }
    std::string_view typeName() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    // The per-frame moments a type overrides: the engine calls only those, so a scene of static
    // props costs nothing per frame.
    enum Moment : uint8_t {
        kUpdate = 1,
        kFixedUpdate = 2,
        kLateUpdate = 4,
        kGui = 8,
        kAllMoments = 15
    };
    template <class T>
    static constexpr uint8_t MomentsOf() {
        using Base = void (Component::*)();
        return (std::is_same_v<decltype(&T::Update), Base> ? 0 : kUpdate) |
               (std::is_same_v<decltype(&T::FixedUpdate), Base> ? 0 : kFixedUpdate) |
               (std::is_same_v<decltype(&T::LateUpdate), Base> ? 0 : kLateUpdate) |
               (std::is_same_v<decltype(&T::OnGUI), Base> ? 0 : kGui);
    }
    uint8_t moments() const { return moments_; }

    // Routines. Starting runs the routine up to its first wait.
    RoutineHandle StartCoroutine(Routine routine);
    // Continues a stopped routine at once from where it waited.
    void StartCoroutine(const RoutineHandle& handle);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Delayed and repeating calls of a registered operation of this component, in game time.
    void Invoke(const std::string& op, double delaySeconds);
    void InvokeRepeating(const std::string& op, double delaySeconds, double repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(const std::string& op);
    bool IsInvoking(const std::string& op) const;

  private:
    friend class Engine;
    friend class GameObject;
    friend class Registry;
    friend class SceneLoader;
    void SetMoments(uint8_t m) { moments_ = m; }
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable seen without a matching OnDisable
    bool startQueued_ = false;
    uint8_t moments_ = kAllMoments;  // a type unknown at creation may have any
    static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
    uint32_t momentSlots_[4] = {kNoSlot, kNoSlot, kNoSlot, kNoSlot};  // in the engine's lists
    IndexMembership* membership_ = nullptr;                           // the engine's, by type
    std::vector<RoutineHandle> routines_;
};

}  // namespace sc
