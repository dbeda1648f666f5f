#pragma once
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace sc {

class SceneLoader;
class Registry;
class SaveStore;
class Physics;
class Audio;
class UiSystem;
class Device;
class ModelLibrary;
class CloudServices;
class Analytics;

// The platform services the program built for this engine. Each one attaches itself when it is made
// and detaches when it goes, so what a component reaches is alive; tests attach only what they use.
struct Services {
    SaveStore* store = nullptr;
    Physics* physics = nullptr;
    Audio* audio = nullptr;
    UiSystem* ui = nullptr;
    Device* device = nullptr;
    ModelLibrary* models = nullptr;  // the engine's own (a registry engine service) unless replaced
    CloudServices* cloud = nullptr;
    Analytics* analytics = nullptr;
};

// Progress of an asynchronous scene load. Progress holds at 0.9 until the new scene is activated,
// which happens by itself when loading ends.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::string sceneName;
};

// A platform service that runs inside the frame (physics world, audio mixer, ads provider).
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    // Inside each physics step, after the components' FixedUpdate.
    virtual void AfterFixedUpdate() {}
    virtual void AfterFrame() {}  // after LateUpdate
    virtual void OnSceneUnloading(Scene&) {}
    // A component's fields were set by name at run time (a script's `set`).
    virtual void OnFieldsWritten(Component&) {}
};

// The active and enabled components that are of one type (or derive from it), in the order they
// were enabled, kept current by the engine as components come and go; walking it costs the number
// of matches, not the scene. Entries removed during a walk are skipped, entries added are not
// visited; holes close at the end of the frame.
class ComponentIndex {
  public:
    template <class F>
    void ForEach(F&& fn) const {
        const size_t n = items_.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = items_[i]) fn(*c);
    }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

  private:
    friend class Engine;
    void Add(Component& c);
    void Remove(Component& c);
    void Compact();
    std::function<bool(const Component&)> matches_;
    std::vector<Component*> items_;
    std::unordered_map<const Component*, uint32_t> slots_;
    size_t count_ = 0;
    bool holes_ = false;
};

// The runtime: scenes, the game clock, the frame loop and the services components reach.
class Engine {
  public:
    struct Options {
        std::filesystem::path assets;
        uint32_t seed = 0;              // 0: random
        double asyncLoadSeconds = 0.6;  // the shortest asynchronous load, so a bar is seen filling
    };
    // `registry` knows every component type the scenes may name; it outlives the engine.
    Engine(const Registry& registry, Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time time;
    Input input;
    const Options& options() const { return options_; }
    const std::filesystem::path& assets() const { return options_.assets; }
    const Registry& registry() const { return registry_; }

    // Services; absent (null) where the run has none.
    Services& services() { return services_; }
    SaveStore* store() const { return services_.store; }
    Physics* physics() const { return services_.physics; }
    Audio* audio() const { return services_.audio; }
    UiSystem* ui() const { return services_.ui; }
    Device* device() const { return services_.device; }
    ModelLibrary* models() const { return services_.models; }
    CloudServices* cloud() const { return services_.cloud; }
    Analytics* analytics() const { return services_.analytics; }

    // One frame of `realSeconds` (the runner's fixed step headless, the measured one in a window).
    void Tick(double realSeconds);

    // Scenes.
    Scene& CreateScene(std::string name);     // an empty scene, made active (tests)
    void LoadScene(const std::string& name);  // replaces the loaded scenes at the end of this frame
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    Scene* activeScene() const;
    Scene& persistentScene() { return *persistent_; }
    std::vector<Scene*> loadedScenes() const;  // active first, the persistent scene last
    void DontDestroyOnLoad(GameObject& object);
    // Loads a prefab file (assets/prefabs/NAME.json) as a new root of `scene`.
    GameObject* Instantiate(const std::string& prefab, Scene& scene, std::string* error = nullptr);
    SceneLoader& loader() { return *loader_; }
    // Whether the scene takes part in frames (loaded, not being built).
    bool IsLive(const Scene* scene) const;

    // Finds an object by path from a root of any loaded scene (active scene first).
    GameObject* Find(std::string_view path) const;
    // The active, enabled component of that registered type: one in the active scene before one
    // in the long-lived scene, else the one enabled first. Null for a name nothing registered.
    Component* FindComponent(std::string_view typeName) const;
    // The same lookup by the registered class itself (exactly T, not a subclass).
    template <class T>
    T* FindComponent() const {
        return static_cast<T*>(FindComponentOf(typeid(T)));
    }

    // Every active, enabled component that is a T (an interface like UiDrawable included). The
    // index is made on the first call and kept current from then on.
    template <class T>
    const ComponentIndex& Components() const {
        return IndexFor(&IndexKey<T>::key,
                        [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    }
    template <class T, class F>
    void ForEachActive(F&& fn) const {
        Components<T>().ForEach([&fn](Component& c) {
            if constexpr (std::is_base_of_v<Component, T>)
                fn(static_cast<T&>(c));
            else
                fn(dynamic_cast<T&>(c));
        });
    }
    // The active, enabled components with an OnGUI, in the order they were enabled.
    std::vector<Component*> GuiComponents() const;
    // Where a loaded scene stands: 0 for the active scene, the long-lived scene last; -1 for none.
    int SceneRank(const Scene* scene) const;

    // For systems that mirror world poses (the physics world's static colliders): a watched
    // object whose local pose changes, or one above it, is reported once by the next
    // TakePoseChanges, so a world of props that stand still costs nothing to keep in step.
    void WatchPose(GameObject& object, bool watch);
    void NotePoseChange(GameObject& object) {
        if (object.poseWatchTree_ && !object.poseQueued_) QueuePoseChange(object);
    }
    // Calls `fn` on each watched object at or under one that moved since the last call.
    void TakePoseChanges(const std::function<void(GameObject&)>& fn);

    // Objects looked at by walks of the scene tree (ForEach, child searches, the UI's walk of its
    // canvases) since the engine started. A frame that costs the scene's size shows here.
    uint64_t objectVisits = 0;

    void Destroy(GameObject& object, double delaySeconds = 0);
    // Runs the whole life of objects just made in code: Awake and OnEnable now, Start later.
    void Activate(GameObject& root);

    // Application facts.
    int targetFrameRate = -1;
    bool screenNeverSleeps = false;
    bool quitRequested = false;
    bool audioPaused = false;         // the listener's global pause (see Audio::SetPaused)
    glm::vec2 screenSize{1280, 720};  // the window's size in pixels (fixed headless)
    // The window fills the screen: the windowed loop follows a change made here, and a change made
    // at the window (F11) shows here.
    bool fullscreen = false;
    // How much the renderer may spend on looks, as the player chose it; Auto leaves it to the
    // renderer. What the renderer reads.
    enum class GraphicsQuality { Auto, Low, High };
    GraphicsQuality graphicsQuality = GraphicsQuality::Auto;
    void Quit() { quitRequested = true; }
    std::mt19937& random() { return rng_; }
    int RandomRange(int minInclusive, int maxExclusive);

    void AddSystem(EngineSystem* system) { systems_.push_back(system); }
    void FieldsWritten(Component& c) {
        c.OnFieldsWritten();
        for (EngineSystem* s : systems_) s->OnFieldsWritten(c);
    }
    void RemoveSystem(EngineSystem* system);

    // Calls a component moment, logging a failure instead of letting it end the frame.
    template <class F>
    static void Guarded(Component& c, const char* moment, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogFailure(c, moment, e.what());
        } catch (...) {
            LogFailure(c, moment, nullptr);
        }
    }
    static void LogFailure(Component& c, const char* moment, const char* what);

    size_t BehaviourCount() const { return enabledCount_; }
    // How far the clock is into the next fixed step, 0..1 (for drawing between physics steps).
    double fixedStepFraction() const {
        return time.fixedDeltaTime > 0 ? fixedAccumulator_ / time.fixedDeltaTime : 0;
    }

  private:
    friend class Component;
    friend class GameObject;
    friend class SceneLoader;

    struct Invocation {
        Ref<Component> target;
        std::string op;
        double due = 0;
        double repeat = -1;
    };
    struct PendingDestroy {
        Ref<GameObject> object;
        double due = 0;
    };
    struct AsyncLoad;

    // Life cycle plumbing.
    void Enable(Component& c);   // Awake if needed, OnEnable, queue Start
    void Disable(Component& c);  // OnDisable
    void ActivateTree(GameObject& o);
    void DeactivateTree(GameObject& o);
    void DestroyNow(GameObject& o);
    void TearDown(GameObject& o);  // OnDisable/OnDestroy of a whole subtree, children first
    void Forget(Component& c);     // out of the per-moment lists and the indexes
    template <class T>
    struct IndexKey {
        static inline const char key = 0;
    };
    const ComponentIndex& IndexFor(const void* key,
                                   std::function<bool(const Component&)> matches) const;
    Component* FindComponentOf(const std::type_info& type) const;
    Component* FindComponentOf(const TypeInfo& type) const;
    IndexMembership& MembershipOf(Component& c);
    void CompactLists();
    void QueuePoseChange(GameObject& object);

    void RunStarts();
    void StepRoutines();
    void RunInvokes();
    void StepAsyncLoads();
    void ReplaceScenes(std::unique_ptr<Scene> incoming);
    void FinishFrame();
    void ResumeRoutine(RoutineState& r);

    const Registry& registry_;
    Options options_;
    Services services_;
    std::vector<std::shared_ptr<void>>
        owned_;  // the registry's engine services; outlive the scenes
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // the loaded scenes; the last one is active
    // Enabled and active components by the moment they implement (Update, FixedUpdate,
    // LateUpdate, OnGUI), in enabling order; a component's slot in each is in momentSlots_.
    std::vector<Component*> moments_[4];
    bool momentHoles_ = false;
    size_t enabledCount_ = 0;
    // Made on first use, by const lookups too.
    mutable std::unordered_map<const void*, std::unique_ptr<ComponentIndex>> indexes_;
    std::unordered_map<std::type_index, std::unique_ptr<IndexMembership>> memberships_;
    mutable uint32_t indexGeneration_ = 0;  // bumped when an index is added
    std::vector<Ref<GameObject>> movedPoses_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<std::weak_ptr<RoutineState>> routines_;
    std::vector<Invocation> invokes_;
    std::vector<PendingDestroy> destroys_;
    std::vector<std::unique_ptr<AsyncLoad>> asyncLoads_;
    std::string pendingLoad_;
    std::vector<EngineSystem*> systems_;
    std::mt19937 rng_;
    double fixedAccumulator_ = 0;
    int building_ = 0;  // scene data being read: components wait for their fields before they wake
};

}  // namespace sc
