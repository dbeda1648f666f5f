/*
 * Runs the game frame and the life of scenes, objects and components. Tick advances the clocks,
 * then goes through starts, fixed steps, updates, timed calls, routines, late updates and scene
 * loads, and FinishFrame carries out destruction and pending scene changes. Enable and Disable
 * keep the per-moment lists and the type indexes in step with each component, and both leave room
 * for callbacks that change those lists during a walk: removal only blanks a slot, and the gaps
 * are closed at the end of the frame. Scenes are built while not live, and their components wake
 * only after the swap.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneLoader.h"

namespace sc {

namespace {
// Slack for rounding in summed times: ten additions of 0.1 fall just short of 1.0, and without it
// a timer due at 1.0 would fire a frame late.
constexpr double kEpsilon = 1e-6;
}  // namespace

// Which indexes a component type belongs to, worked out on the first component of that type seen
// since the last index was added.
struct IndexMembership {
    // Compared with the engine's indexGeneration_; a difference means an index was added and the
    // list below must be worked out again.
    uint32_t generation = 0;
    std::vector<ComponentIndex*> indexes;
};

void ComponentIndex::Add(Component& c) {
    // The slot is the component's position in items_. Adding one that is already present changes
    // nothing.
    auto [it, added] = slots_.try_emplace(&c, static_cast<uint32_t>(items_.size()));
    if (!added) return;
    items_.push_back(&c);
    ++count_;
}

void ComponentIndex::Remove(Component& c) {
    auto it = slots_.find(&c);
    if (it == slots_.end()) return;
    // The entry is blanked so the others keep their positions, which slots_ records; Compact
    // closes the gap later.
    items_[it->second] = nullptr;
    slots_.erase(it);
    --count_;
    holes_ = true;
}

void ComponentIndex::Compact() {
    if (!holes_) return;
    holes_ = false;
    // Packs in place, keeping the order: [A, null, B] becomes [A, B] and the slot of B goes from 2
    // to 1. The write position cannot pass the read position, so nothing unread is overwritten.
    size_t out = 0;
    for (Component* c : items_) {
        if (!c) continue;
        slots_[c] = static_cast<uint32_t>(out);
        items_[out++] = c;
    }
    items_.resize(out);
}

// One load in progress. `staged` holds the built scene until it is swapped in, and `fullAt` is the
// frame in which progress reached 0.9.
struct Engine::AsyncLoad {
    std::shared_ptr<AsyncOperation> op;
    std::unique_ptr<Scene> staged;
    double startedAt = 0;
    bool built = false;
    bool failed = false;
    int64_t fullAt = 0;
};

void Engine::LogFailure(Component& c, const char* moment, const char* what) {
    // A null `what` gives a line that ends at "failed", with no reason after it.
    std::string line =
        std::string(c.typeName()) + "." + moment + " on \"" + c.gameObject().Path() + "\" failed";
    Log::Error(what ? line + ": " + what : line);
}

Engine::Engine(const Registry& registry, Options options)
    : registry_(registry),
      options_(std::move(options)),
      loader_(std::make_unique<SceneLoader>(*this)),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad")),
      rng_(options_.seed ? options_.seed : std::random_device{}()) {
    // Services are made in the body, once all members exist, since each factory is handed the
    // engine itself.
    for (const auto& make : registry_.engineServices()) owned_.push_back(make(*this));
}

Engine::~Engine() {
    // Scenes end first, then the long-lived objects, each component seeing its OnDestroy.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
        for (auto& root : (*it)->roots_) TearDown(*root);
    // TearDown only runs callbacks. Memory goes in the two calls after this loop, so an OnDestroy
    // can still reach objects torn down before it.
    for (auto& root : persistent_->roots_) TearDown(*root);
    scenes_.clear();
    persistent_.reset();
}

// A scene still being built is in neither place, so it is not live and Activate does nothing for
// its objects.
bool Engine::IsLive(const Scene* scene) const {
    if (!scene) return false;
    if (scene == persistent_.get()) return true;
    for (auto& s : scenes_)
        if (s.get() == scene) return true;
    return false;
}

int Engine::RandomRange(int minInclusive, int maxExclusive) {
    // An empty or reversed range gives the minimum. The distribution includes both its ends, hence
    // the - 1 below: (0, 3) yields 0, 1 or 2.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(rng_);
}

void Engine::RemoveSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---- life cycle ---------------------------------------------------------------------------

void Engine::Enable(Component& c) {
    // The flag is set before the call, so an Awake that toggles its own component re-enters here
    // without a second Awake. The nested call then does the enabling, and the outer one stops at
    // the enableCalled_ test.
    if (!c.awoken_) {
        c.awoken_ = true;
        Guarded(c, "Awake", [&] { c.Awake(); });
        // Awake may have switched its object off; OnEnable then waits for the next activation.
        if (!c.object_->activeInHierarchy()) return;
    }
    if (!c.enabled_ || c.enableCalled_) return;
    c.enableCalled_ = true;
    ++enabledCount_;
    // Bit m of the mask matches list m: 0 Update, 1 FixedUpdate, 2 LateUpdate, 3 OnGUI. The slot
    // remembered here lets Forget remove the component without a search.
    for (int m = 0; m < 4; ++m)
        if (c.moments_ & (1 << m)) {
            c.momentSlots_[m] = static_cast<uint32_t>(moments_[m].size());
            moments_[m].push_back(&c);
        }
    // Indexed before OnEnable runs, so a lookup made inside it already finds this component.
    for (ComponentIndex* index : MembershipOf(c).indexes) index->Add(c);
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    // Start runs once in a component's life: started_ is not cleared on disabling, and
    // startQueued_ stops a quick off and on from queueing it twice.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.emplace_back(&c);
    }
}

void Engine::Disable(Component& c) {
    // OnDisable answers only an earlier OnEnable, so repeated calls and components that were not
    // enabled pass through without effect.
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    --enabledCount_;
    Forget(c);
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void Engine::Forget(Component& c) {
    for (int m = 0; m < 4; ++m)
        if (c.momentSlots_[m] != Component::kNoSlot) {
            // Blanked because ForStarted may be walking this very list by position; erasing would
            // shift later components and make the walk skip one.
            moments_[m][c.momentSlots_[m]] = nullptr;
            c.momentSlots_[m] = Component::kNoSlot;
            momentHoles_ = true;
        }
    for (ComponentIndex* index : MembershipOf(c).indexes) index->Remove(c);
}

// Finds the indexes for a component through a record shared by its C++ type and cached on the
// component. The predicates are asked about one component and the answer serves the whole type, so
// a predicate must give the same answer for all components of one type.
IndexMembership& Engine::MembershipOf(Component& c) {
    IndexMembership* m = c.membership_;
    if (!m) {
        auto& slot = memberships_[std::type_index(typeid(c))];
        if (!slot) {
            slot = std::make_unique<IndexMembership>();
            slot->generation = indexGeneration_ - 1;  // stale: worked out below
        }
        m = c.membership_ = slot.get();
    }
    if (m->generation != indexGeneration_) {
        m->generation = indexGeneration_;
        m->indexes.clear();
        for (auto& [key, index] : indexes_)
            if (index->matches_(c)) m->indexes.push_back(index.get());
    }
    return *m;
}

const ComponentIndex& Engine::IndexFor(const void* key,
                                       std::function<bool(const Component&)> matches) const {
    // The key alone identifies an index; when it already exists, the predicate passed in is
    // ignored.
    auto& slot = indexes_[key];
    if (slot) return *slot;
    slot = std::make_unique<ComponentIndex>();
    slot->matches_ = std::move(matches);
    // Makes each type's membership record stale, so it picks up the new index the next time it is
    // used.
    ++indexGeneration_;
    // Filled once from what is enabled now; the engine keeps it current from here on.
    ComponentIndex& index = *slot;
    // enableCalled_ is the same condition under which Enable adds and Disable removes, so the
    // first fill agrees with later upkeep.
    for (Scene* s : loadedScenes())
        s->ForEach([&index](GameObject& o) {
            for (auto& c : o.components_)
                if (c->enableCalled_ && index.matches_(*c)) index.Add(*c);
        });
    return index;
}

std::vector<Component*> Engine::GuiComponents() const {
    // A copy in enabling order, without the blanked slots, so the caller's walk does not depend on
    // the live list changing.
    std::vector<Component*> out;
    for (Component* c : moments_[3])
        if (c) out.push_back(c);
    return out;
}

// Orders scenes for lookups, lowest first: with one loaded scene it ranks 0 and the persistent
// scene 1. A scene that is not live gives -1.
int Engine::SceneRank(const Scene* scene) const {
    if (!scene) return -1;
    int rank = 0;
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it, ++rank)
        if (it->get() == scene) return rank;
    return scene == persistent_.get() ? rank : -1;
}

// Counts, so several watchers can share an object; each true needs one matching false. Watching a
// grandchild also adds 1 to the tree count of its parent and its root, which is how
// TakePoseChanges finds the way down.
void Engine::WatchPose(GameObject& object, bool watch) {
    object.poseWatchSelf_ += watch ? 1 : -1;
    for (GameObject* a = &object; a; a = a->parent_) a->poseWatchTree_ += watch ? 1 : -1;
}

void Engine::QueuePoseChange(GameObject& object) {
    // The flag is set but not tested here, so two calls in a row queue the object twice.
    object.poseQueued_ = true;
    movedPoses_.emplace_back(&object);
}

void Engine::TakePoseChanges(const std::function<void(GameObject&)>& fn) {
    std::vector<Ref<GameObject>> moved;
    // Taken out first, so moves made inside `fn` go into a fresh queue for the next call. All
    // flags are cleared before any `fn` runs, so an object moved again there can be queued again.
    moved.swap(movedPoses_);
    for (auto& ref : moved)
        if (GameObject* o = ref.get()) o->poseQueued_ = false;
    // Down the moved subtrees, only where something is watched.
    std::vector<GameObject*> stack;
    // When a parent and its child both moved, the child is reached from each entry, so `fn` can
    // see one object more than once.
    for (auto& ref : moved) {
        GameObject* o = ref.get();
        if (!o) continue;
        stack.push_back(o);
        while (!stack.empty()) {
            GameObject* at = stack.back();
            stack.pop_back();
            if (at->poseWatchSelf_) fn(*at);
            for (auto& ch : at->children_)
                if (ch->poseWatchTree_) stack.push_back(ch.get());
        }
    }
}

// Runs last in FinishFrame, when the frame's walks over these lists are over; moving entries
// earlier would upset the positions ForStarted relies on.
void Engine::CompactLists() {
    if (momentHoles_) {
        momentHoles_ = false;
        for (int m = 0; m < 4; ++m) {
            auto& list = moments_[m];
            size_t out = 0;
            for (Component* c : list) {
                if (!c) continue;
                c->momentSlots_[m] = static_cast<uint32_t>(out);
                list[out++] = c;
            }
            list.resize(out);
        }
    }
    for (auto& [key, index] : indexes_) index->Compact();
}

void Engine::ActivateTree(GameObject& o) {
    if (!o.active_) return;
    // Walks by index because an Awake or OnEnable may add components and so reallocate the vector.
    // A component that is switched off still gets its Awake, but no OnEnable.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (!o.activeInHierarchy()) return;  // an Awake may switch its own object off
        if (c.enabled_)
            Enable(c);
        else if (!c.awoken_) {
            c.awoken_ = true;
            Guarded(c, "Awake", [&] { c.Awake(); });
        }
    }
    for (size_t i = 0; i < o.children_.size(); ++i) ActivateTree(*o.children_[i]);
}

void Engine::DeactivateTree(GameObject& o) {
    for (auto& c : o.components_) {
        // Disabling comes first, so OnDisable runs before the component's routines are stopped.
        Disable(*c);
        c->StopAllCoroutines();  // a routine ends with its object's activity
    }
    for (auto& ch : o.children_)
        if (ch->active_) DeactivateTree(*ch);
}

void Engine::TearDown(GameObject& o) {
    // Children end before their parent, and nothing is freed here. Clearing awoken_ limits
    // OnDestroy to once, and to components whose Awake was called.
    for (auto& ch : o.children_) TearDown(*ch);
    for (auto& c : o.components_) {
        Disable(*c);
        if (c->awoken_) {
            c->awoken_ = false;
            Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
}

void Engine::DestroyNow(GameObject& o) {
    // The whole subtree gets its callbacks before erasing the owning pointer frees it; `o` must
    // not be used after that.
    TearDown(o);
    auto remove = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &o; });
        if (it != list.end()) list.erase(it);
    };
    if (o.parent_)
        remove(o.parent_->children_);
    else if (o.scene_)
        remove(o.scene_->roots_);
}

void Engine::Destroy(GameObject& object, double delaySeconds) {
    // The first request counts and later ones are ignored, whatever their delay. Even with no
    // delay the object lives until FinishFrame, so the caller can go on using it for now.
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    destroys_.push_back({Ref<GameObject>(&object), time.time + delaySeconds});
}

void Engine::Activate(GameObject& root) {
    if (IsLive(root.scene_) && root.activeInHierarchy()) ActivateTree(root);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    Scene* from = root->scene_;
    if (!from || from == persistent_.get()) return;
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(),
                           [&](auto& p) { return p.get() == root; });
    if (it == from->roots_.end()) return;
    std::unique_ptr<GameObject> moved = std::move(*it);
    from->roots_.erase(it);
    moved->ForEach([this](GameObject& g) { g.scene_ = persistent_.get(); });
    persistent_->roots_.push_back(std::move(moved));
}

// ---- scenes -------------------------------------------------------------------------------

Scene& Engine::CreateScene(std::string name) {
    // The callbacks run before any scene is freed, and objects in the persistent scene are left
    // alone.
    for (auto& s : scenes_)
        for (auto& root : s->roots_) TearDown(*root);
    scenes_.clear();
    scenes_.push_back(std::make_unique<Scene>(*this, std::move(name)));
    return *scenes_.back();
}

Scene* Engine::activeScene() const {
    return scenes_.empty() ? nullptr : scenes_.back().get();
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    // Newest first and persistent last, the order in which Find returns its first match.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) out.push_back(it->get());
    out.push_back(persistent_.get());
    return out;
}

void Engine::LoadScene(const std::string& name) {
    // Only noted here; FinishFrame does the load. A later call in the same frame replaces the
    // name, and an empty name cancels the request.
    pendingLoad_ = name;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto load = std::make_unique<AsyncLoad>();
    load->op = std::make_shared<AsyncOperation>();
    load->op->sceneName = name;
    // The progress clock uses unscaled time, so a load advances while the game is paused. Building
    // waits for StepAsyncLoads.
    load->startedAt = time.unscaledTime;
    auto op = load->op;
    asyncLoads_.push_back(std::move(load));
    return op;
}

GameObject* Engine::Instantiate(const std::string& prefab, Scene& scene, std::string* error) {
    LoadError err;
    GameObject* o = loader_->BuildPrefab(prefab, scene, nullptr, err);
    if (!o) {
        Log::Error(err.Message());
        if (error) *error = err.Message();
        return nullptr;
    }
    // Activation follows the complete build, so each Awake sees the whole prefab. Start comes
    // later, from RunStarts.
    Activate(*o);
    return o;
}

GameObject* Engine::Find(std::string_view path) const {
    for (Scene* s : loadedScenes())
        if (GameObject* o = s->Find(path)) return o;
    return nullptr;
}

Component* Engine::FindComponent(std::string_view typeName) const {
    const TypeInfo* type = registry_.Find(typeName);
    return type ? FindComponentOf(*type) : nullptr;
}

Component* Engine::FindComponentOf(const std::type_info& t) const {
    const TypeInfo* type = registry_.OfTypeId(t);
    return type ? FindComponentOf(*type) : nullptr;
}

Component* Engine::FindComponentOf(const TypeInfo& info) const {
    const TypeInfo* type = &info;
    // The address of the TypeInfo is the key, so the first search for a type builds its index and
    // later ones reuse it. Only enabled components are found.
    const ComponentIndex& index =
        IndexFor(type, [type](const Component& c) { return c.type_ == type; });
    Component* best = nullptr;
    int bestRank = 0;
    index.ForEach([&](Component& c) {
        int rank = SceneRank(c.gameObject().scene());
        // The lowest scene rank wins; within one scene the first one visited stays, since the
        // comparison is strict.
        if (!best || rank < bestRank) {
            best = &c;
            bestRank = rank;
        }
    });
    return best;
}

void Engine::ReplaceScenes(std::unique_ptr<Scene> incoming) {
    for (auto& s : scenes_) {
        // Systems hear of the unloading while the scene's objects are still whole, before any
        // OnDestroy.
        for (EngineSystem* sys : systems_) sys->OnSceneUnloading(*s);
        for (auto& root : s->roots_) TearDown(*root);
    }
    // The old scenes are freed before the new one becomes live, so its Awakes cannot find their
    // objects.
    scenes_.clear();
    scenes_.push_back(std::move(incoming));
    Scene& scene = *scenes_.back();
    for (size_t i = 0; i < scene.roots_.size(); ++i) ActivateTree(*scene.roots_[i]);
}

void Engine::StepAsyncLoads() {
    // Activating a scene may call LoadSceneAsync and grow this vector, hence the index; `load`
    // stays valid because each entry is allocated on its own.
    for (size_t i = 0; i < asyncLoads_.size(); ++i) {
        AsyncLoad& load = *asyncLoads_[i];
        if (!load.built) {
            load.built = true;
            load.staged = std::make_unique<Scene>(*this, load.op->sceneName);
            LoadError err;
            if (!loader_->BuildScene(load.op->sceneName, *load.staged, err)) {
                Log::Error("cannot load scene \"" + load.op->sceneName + "\": " + err.Message());
                load.failed = true;
            }
        }
        double elapsed = time.unscaledTime - load.startedAt;
        // The floor keeps the division below away from zero when the configured time is zero.
        double span = std::max(options_.asyncLoadSeconds, 1e-3);
        // A failed load also ends as done, so whoever waits on isDone is released; the current
        // scene stays.
        if (load.failed) {
            load.op->progress = 1.0f;
            load.op->isDone = true;
        } else if (elapsed + kEpsilon < span) {
            // With a span of 1 second, progress is 0.45 after half a second; 0.9 is the ceiling
            // until activation.
            load.op->progress = static_cast<float>(std::min(0.9, 0.9 * elapsed / span));
        } else if (load.op->progress < 0.9f) {
            load.op->progress = 0.9f;
            load.fullAt = time.frameCount;
        } else if (time.frameCount < load.fullAt + 2) {
            // A frame drawn at 0.9 before activation, so whoever watches the bar sees it full.
            continue;
        } else {
            // Without permission the load rests at 0.9 and asks again each frame.
            if (!load.op->allowSceneActivation) continue;
            ReplaceScenes(std::move(load.staged));
            load.op->progress = 1.0f;
            load.op->isDone = true;
            // The replaced scene may have held this load's caller; the rest keep loading.
        }
    }
    asyncLoads_.erase(std::remove_if(asyncLoads_.begin(), asyncLoads_.end(),
                                     [](auto& l) { return l->op->isDone; }),
                      asyncLoads_.end());
}

// ---- the frame ----------------------------------------------------------------------------

void Engine::RunStarts() {
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> queue;
        // Starts may create objects whose own Starts land in the fresh queue; the outer loop
        // repeats until none are left, so they too are started before this method returns.
        queue.swap(startQueue_);
        for (auto& ref : queue) {
            Component* c = ref.get();
            if (!c) continue;
            // Cleared even when Start is skipped, so a component disabled in the meantime is
            // queued again when it is next enabled.
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            Guarded(*c, "Start", [&] { c->Start(); });
        }
    }
}

void Engine::ResumeRoutine(RoutineState& r) {
    auto h = r.routine.handle();
    if (!h || h.done()) {
        r.running = false;
        return;
    }
    // Resets the last wait, so a suspension that sets none does not inherit the old delay.
    h.promise().wait = {};
    h.resume();
    if (h.done()) {
        r.running = false;
        return;
    }
    const Wait& w = h.promise().wait;
    r.waitKind = w.kind;
    // At least one frame passes between resumes, even for a wait of zero seconds.
    r.resumeFrame = time.frameCount + 1;
    // Real waits follow unscaled time and run on while timeScale is 0. At game time 3.0, a game
    // wait of 2 seconds is due at 5.0.
    r.resumeAt = (w.kind == Wait::Kind::RealSeconds ? time.unscaledTime : time.time) + w.seconds;
}

void Engine::StepRoutines() {
    // Routines started during this pass have already run to their first wait, so the fixed count
    // leaves them for the next frame. The lock below keeps the state alive while it runs.
    size_t n = routines_.size();
    bool prune = false;
    for (size_t i = 0; i < n; ++i) {
        auto r = routines_[i].lock();
        if (!r || r->Finished()) {
            prune = true;
            continue;
        }
        if (!r->running || !r->owner) continue;
        if (!r->owner->gameObject().activeInHierarchy()) {
            r->running = false;
            continue;
        }
        if (time.frameCount < r->resumeFrame) continue;
        bool due = true;
        // Other kinds of wait are due as soon as the frame test above has passed.
        if (r->waitKind == Wait::Kind::GameSeconds) due = time.time + kEpsilon >= r->resumeAt;
        if (r->waitKind == Wait::Kind::RealSeconds)
            due = time.unscaledTime + kEpsilon >= r->resumeAt;
        if (due) ResumeRoutine(*r);
    }
    if (prune)
        routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                       [](auto& w) {
                                           auto r = w.lock();
                                           return !r || r->Finished();
                                       }),
                        routines_.end());
}

void Engine::RunInvokes() {
    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        Invocation& inv = invokes_[i];
        Component* c = inv.target.get();
        if (!c || inv.due > time.time + kEpsilon) continue;
        // The call may add invocations and reallocate the list, so the name is copied and `inv` is
        // finished with before the call. Re-arming first also lets an operation cancel its own
        // repeats.
        std::string op = inv.op;
        // The next time counts from the due time, not from now, so lateness does not add up: a 0.5
        // second repeat due at 1.0 but run at 1.02 is next due at 1.5.
        if (inv.repeat > 0)
            inv.due += inv.repeat;
        else
            inv.target.Reset();
        std::string err;
        Guarded(*c, op.c_str(), [&] { err = registry_.Call(*c, op, json()); });
        if (!err.empty()) Log::Error(err);
    }
    // An empty target marks a one-off already run, a cancelled call or a component that has gone.
    invokes_.erase(
        std::remove_if(invokes_.begin(), invokes_.end(), [](auto& i) { return !i.target; }),
        invokes_.end());
}

// Visits by position up to the size at entry: components enabled during the walk wait for the next
// one, and those disabled leave a null that is skipped.
template <class F>
static void ForStarted(std::vector<Component*>& list, F&& fn) {
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started()) fn(*c);
    }
}

void Engine::Tick(double realSeconds) {
    time.unscaledDeltaTime = static_cast<float>(realSeconds);
    time.unscaledTime += realSeconds;
    // The cap applies before the scale: with a maximum of 0.1 and a scale of 0.5, a stall of 0.4
    // seconds advances the game by 0.05.
    double step = std::min<double>(realSeconds, time.maximumDeltaTime) * time.timeScale;
    time.deltaTime = static_cast<float>(step);
    time.time += step;
    ++time.frameCount;

    RunStarts();

    fixedAccumulator_ += step;
    float frameDelta = time.deltaTime;
    // With a fixed step of 0.02 and nothing carried over, a frame of 0.05 takes two steps and
    // leaves 0.01 for the next frame.
    while (time.timeScale > 0 && fixedAccumulator_ + kEpsilon >= time.fixedDeltaTime) {
        fixedAccumulator_ -= time.fixedDeltaTime;
        time.fixedTime += time.fixedDeltaTime;
        time.inFixedStep = true;
        // During a fixed step deltaTime reads as the fixed step; the frame's own value is put back
        // before any Update.
        time.deltaTime = time.fixedDeltaTime;
        ForStarted(moments_[1],
                   [](Component& c) { Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
        for (EngineSystem* s : systems_) s->AfterFixedUpdate();
        time.inFixedStep = false;
        time.deltaTime = frameDelta;
        // Components enabled during this step get their Start now, so they can take part in the
        // next one.
        RunStarts();
    }
    // The slack in the loop test can let a step take slightly more than was there.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    ForStarted(moments_[0], [](Component& c) { Guarded(c, "Update", [&] { c.Update(); }); });
    RunInvokes();
    StepRoutines();
    ForStarted(moments_[2],
               [](Component& c) { Guarded(c, "LateUpdate", [&] { c.LateUpdate(); }); });
    // Scenes are swapped only after the walks over updates, routines and late updates, since the
    // swap frees the components in those lists.
    StepAsyncLoads();
    for (EngineSystem* s : systems_) s->AfterFrame();
    FinishFrame();
}

void Engine::FinishFrame() {
    if (!destroys_.empty()) {
        // Due entries are copied out before any object goes, because an OnDestroy may call Destroy
        // and change the list being walked.
        std::vector<PendingDestroy> due;
        for (auto& d : destroys_)
            if (d.object && d.due <= time.time + kEpsilon) due.push_back(d);
        destroys_.erase(
            std::remove_if(destroys_.begin(), destroys_.end(),
                           [&](auto& d) { return !d.object || d.due <= time.time + kEpsilon; }),
            destroys_.end());
        // The reference is asked again, as destroying a parent earlier in this loop may already
        // have taken the object.
        for (auto& d : due)
            if (GameObject* o = d.object.get()) DestroyNow(*o);
    }
    if (!pendingLoad_.empty()) {
        std::string name;
        // Emptied before loading, so a LoadScene called from an Awake of the new scene is kept for
        // the next frame.
        name.swap(pendingLoad_);
        auto scene = std::make_unique<Scene>(*this, name);
        LoadError err;
        // The build happens in a scene that is not yet live, so on failure the current scene
        // carries on untouched.
        if (loader_->BuildScene(name, *scene, err))
            ReplaceScenes(std::move(scene));
        else
            Log::Error("cannot load scene \"" + name + "\": " + err.Message());
    }
    CompactLists();
}

}  // namespace sc
