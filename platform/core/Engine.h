#pragma once
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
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
    // The first component of that registered type in the loaded scenes, active ones only.
    Component* FindComponent(std::string_view typeName) const;

    void Destroy(GameObject& object, double delaySeconds = 0);
    // Runs the whole life of objects just made in code: Awake and OnEnable now, Start later.
    void Activate(GameObject& root);

    // Application facts.
    int targetFrameRate = -1;
    bool screenNeverSleeps = false;
    bool quitRequested = false;
    bool audioPaused = false;         // the listener's global pause (see Audio::SetPaused)
    glm::vec2 screenSize{1280, 720};  // the window's size in pixels (fixed headless)
    void Quit() { quitRequested = true; }
    std::mt19937& random() { return rng_; }
    int RandomRange(int minInclusive, int maxExclusive);

    void AddSystem(EngineSystem* system) { systems_.push_back(system); }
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

    size_t BehaviourCount() const { return behaviours_.size(); }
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
    void Forget(Component& c);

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
    std::vector<Component*> behaviours_;          // enabled and active, in enabling order
    bool behavioursDirty_ = false;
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
