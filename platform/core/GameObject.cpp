/*
 * Maintains the tree of objects in a scene and the facts cached on each node: effective activity,
 * scene and pose-watch counts. A scene owns its roots and a parent owns its children, while the
 * pointers back up are plain. Code that changes the tree brings these cached facts up to date
 * before it calls the engine to start or stop components, because component callbacks may read
 * them.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace sc {

GameObject::GameObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)), engine_(&engine), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::CountVisit() const {
    ++engine_->objectVisits;
}

// Works from the top down: the parent's cached state must already be right when this runs.
void GameObject::RefreshActiveInHierarchy() {
    bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // then nothing under it changes either
    activeInHierarchy_ = now;
    for (auto& ch : children_) ch->RefreshActiveInHierarchy();
}

void GameObject::SetActiveFlag(bool active) {
    active_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    // Under an inactive parent the effective state stays false whichever way the own flag goes, so
    // only the flag is stored and no component is called.
    bool parentActive = !parent_ || parent_->activeInHierarchy();
    SetActiveFlag(active);
    if (!scene_ || !parentActive) return;
    if (active)
        engine_->ActivateTree(*this);
    else
        engine_->DeactivateTree(*this);
}

// An empty path gives this object. Among siblings of one name only the first is followed, with no
// return to a later one if the rest of the path fails below it.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
    std::string p = name;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}

// The child copies the parent's effective state directly, which is right because its own flag
// starts out true.
GameObject& GameObject::AddChild(std::string childName) {
    auto child = std::make_unique<GameObject>(*engine_, std::move(childName));
    child->parent_ = this;
    child->scene_ = scene_;
    child->activeInHierarchy_ = activeInHierarchy_;
    children_.push_back(std::move(child));
    return *children_.back();
}

// The new parent must not be this object or anything under it, as ownership would then form a
// loop.
void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_) return;
    std::unique_ptr<GameObject> self;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        if (it != list.end()) {
            // Ownership is moved out before the erase, otherwise erasing the entry would delete
            // this object.
            self = std::move(*it);
            list.erase(it);
        }
    };
    if (parent_)
        take(parent_->children_);
    else if (scene_)
        take(scene_->roots_);
    if (!self) return;
    bool wasActive = activeInHierarchy();
    // Each ancestor counts the watchers in its whole subtree. Moving a subtree with 2 watchers
    // takes 2 from every old ancestor and adds 2 to every new one, so a shared ancestor ends
    // unchanged. The old chain has to be walked before parent_ is replaced.
    for (GameObject* a = parent_; a; a = a->parent_) a->poseWatchTree_ -= poseWatchTree_;
    for (GameObject* a = newParent; a; a = a->parent_) a->poseWatchTree_ += poseWatchTree_;
    parent_ = newParent;
    Scene* target = newParent ? newParent->scene_ : scene_;
    if (target != scene_) ForEach([target](GameObject& o) { o.scene_ = target; });
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else if (target)
        target->roots_.push_back(std::move(self));
    RefreshActiveInHierarchy();
    transform_.MarkWorldStale();
    engine_->NotePoseChange(*this);  // the local pose is kept, so the world pose moves
    // Under a parent of other activity, its components see the change like a SetActive.
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive && engine_->IsLive(scene_)) {
        if (nowActive)
            engine_->ActivateTree(*this);
        else
            engine_->DeactivateTree(*this);
    }
}

Component& GameObject::AddComponent(std::unique_ptr<Component> c) {
    c->object_ = this;
    if (!c->type_) c->type_ = engine_->registry().OfInstance(*c);
    components_.push_back(std::move(c));
    // Refers to the component, not to its slot in the vector, so it stays valid if enabling it
    // adds more components here.
    Component& ref = *components_.back();
    // Objects already live in a scene get the component's life started at once.
    if (engine_->building_ == 0 && engine_->IsLive(scene_) && activeInHierarchy())
        engine_->Enable(ref);
    return ref;
}

// Matches the exact registered name, so unlike GetComponent a base type's name does not find a
// derived component.
Component* GameObject::GetComponentByType(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->type_ && c->type_->name == typeName) return c.get();
    return nullptr;
}

void GameObject::ForEach(const std::function<void(GameObject&)>& fn) {
    CountVisit();
    fn(*this);
    // Walks by index because fn may add children, which can reallocate the list; children appended
    // during the walk are visited too.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEach(fn);
}

namespace {
// The positions from the scene's roots down to the object.
std::vector<size_t> TreePath(const GameObject& o) {
    std::vector<size_t> path;
    for (const GameObject* at = &o; at; at = at->parent()) {
        const std::vector<std::unique_ptr<GameObject>>* siblings =
            at->parent()  ? &at->parent()->children()
            : at->scene() ? &at->scene()->roots()
                          : nullptr;
        // An object with neither parent nor scene has no sibling list and gets position 0.
        size_t i = 0;
        while (siblings && i < siblings->size() && (*siblings)[i].get() != at) ++i;
        path.push_back(i);
    }
    // Positions were gathered from the object upwards. The third child of the second root gives 2,
    // 1 and becomes {1, 2}.
    std::reverse(path.begin(), path.end());
    return path;
}
}  // namespace

int CompareTreeOrder(const GameObject& a, const GameObject& b) {
    if (&a == &b) return 0;
    std::vector<size_t> pa = TreePath(a), pb = TreePath(b);
    // The first differing position decides: {0, 5} comes before {1}. With {1, 2} and {1, 2, 0} the
    // shared part is equal, so the shorter path, the ancestor, comes first. The scene is not part
    // of the path, so both objects should be in the same one.
    for (size_t i = 0; i < pa.size() && i < pb.size(); ++i)
        if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
    return pa.size() < pb.size() ? -1 : pa.size() > pb.size() ? 1 : 0;
}

GameObject& Scene::CreateRoot(std::string objectName) {
    auto o = std::make_unique<GameObject>(*engine_, std::move(objectName));
    o->scene_ = this;
    roots_.push_back(std::move(o));
    return *roots_.back();
}

GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view root = path.substr(0, slash);
    for (auto& r : roots_)
        if (r->name == root) {
            if (slash == std::string_view::npos) return r.get();
            // When the rest of the path fails under this root, the search goes on to later roots
            // of the same name.
            if (GameObject* f = r->Find(path.substr(slash + 1))) return f;
        }
    return nullptr;
}

void Scene::ForEach(const std::function<void(GameObject&)>& fn) {
    for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->ForEach(fn);
}

}  // namespace sc
