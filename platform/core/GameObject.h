#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace sc {

class Scene;

class GameObject : public Tracked {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Engine& engine() const { return *engine_; }
    Scene* scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool activeSelf() const { return active_; }
    // Kept current as it and its parents are switched and moved, so asking costs nothing.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Child at a relative path of names joined by '/', inactive ones included.
    GameObject* Find(std::string_view path) const;
    std::string Path() const;  // from its scene root

    GameObject& AddChild(std::string childName);
    // Moves this object under `newParent` (nullptr: a root of its scene), keeping its local pose.
    void SetParent(GameObject* newParent);

    template <class T>
    T& AddComponent();
    Component& AddComponent(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        CountVisit();
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    Component* GetComponentByType(std::string_view typeName) const;

    // Calls `fn` on this object and everything under it, inactive ones included. A walk costs the
    // size of the tree: per-frame code asks the engine's indexes instead.
    void ForEach(const std::function<void(GameObject&)>& fn);
    // Counts one object looked at by a walk of the tree (the engine's objectVisits).
    void CountVisit() const;

  private:
    friend class Engine;
    friend class Scene;
    friend class SceneLoader;
    // Sets the own flag without calling components (scene data being read).
    void SetActiveFlag(bool active);
    void RefreshActiveInHierarchy();
    Engine* engine_;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool poseQueued_ = false;     // in the engine's list of moved poses
    uint32_t poseWatchSelf_ = 0;  // watchers of this object's world pose
    uint32_t poseWatchTree_ = 0;  // of this object's and everything's under it
    bool destroyQueued_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Negative when `a` comes before `b` in a walk of their scene's tree (a parent before its children,
// siblings in order), 0 for the same object. Costs their depth, not the tree.
int CompareTreeOrder(const GameObject& a, const GameObject& b);

// A loaded scene: a name and its root objects.
class Scene {
  public:
    Scene(Engine& engine, std::string sceneName) : name(std::move(sceneName)), engine_(&engine) {}
    std::string name;
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject& CreateRoot(std::string objectName);
    GameObject* Find(std::string_view path) const;
    void ForEach(const std::function<void(GameObject&)>& fn);

  private:
    friend class Engine;
    friend class GameObject;
    friend class SceneLoader;
    Engine* engine_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

template <class T>
T& GameObject::AddComponent() {
    auto c = std::make_unique<T>();
    c->SetMoments(Component::MomentsOf<T>());
    return static_cast<T&>(AddComponent(std::move(c)));
}

}  // namespace sc

namespace sc {

std::string RegisteredName(const Engine& engine, const std::type_info& t);

template <class T>
std::string Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::Read(
    const nlohmann::json& j, Ref<T>& v, LoadContext& ctx) {
    return ReadObjectRef(j, ctx, [&v](GameObject* o) {
        if (!o) {
            v.Reset();
            return std::string();
        }
        T* c = o->GetComponent<T>();
        if (!c)
            return "object \"" + PathOf(o) + "\" has no " + RegisteredName(o->engine(), typeid(T)) +
                   " component";
        v.Reset(c);
        return std::string();
    });
}

}  // namespace sc
