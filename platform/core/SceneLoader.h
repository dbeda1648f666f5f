#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>

namespace sc {

class Engine;
class Scene;
class GameObject;

// Where scene data went wrong: the file, the JSON location and what was expected there.
struct LoadError {
    std::string file;
    std::string where;  // JSON pointer, e.g. /objects/0/components/1/fields/sliderBar
    std::string what;
    std::string Message() const;
    explicit operator bool() const { return !what.empty(); }
};

// Whether an asset path stays inside the assets folder: not empty, relative, '/' between parts,
// none of them empty, "." or "..", and no backslash. Checked before any file is touched.
bool SafeAssetName(const std::string& name);

// Reads scenes (assets/scenes/NAME.json) and prefabs (assets/prefabs/NAME.json) into objects,
// validating every type, field, operation, value kind and reference on the way.
class SceneLoader {
  public:
    // The most objects one scene or prefab may expand to. A prefab that places another twice, and
    // so on down a chain, doubles at each step: twenty steps are a million objects. The city, the
    // largest scene, is about 5,600.
    static constexpr size_t kMaxObjects = 50000;

    explicit SceneLoader(Engine& engine) : engine_(engine) {}

    // Builds the scene's objects into `scene`, none of them awake yet. False with `error` filled on
    // bad data; the partly built objects are then removed again.
    bool BuildScene(const std::string& name, Scene& scene, LoadError& error);
    GameObject* BuildPrefab(const std::string& name, Scene& scene, GameObject* parent,
                            LoadError& error);
    bool SceneExists(const std::string& name) const;

    // Checks every scene and prefab under the assets folder; the first bad one's message.
    bool ValidateAll(std::string& message, int* checked = nullptr);

    std::filesystem::path ScenePath(const std::string& name) const;
    std::filesystem::path PrefabPath(const std::string& name) const;

    struct Build;

  private:
    bool ReadFile(const std::filesystem::path& path, nlohmann::json& out, LoadError& error);
    GameObject* BuildObject(Build& b, const nlohmann::json& j, const std::string& where,
                            Scene& scene, GameObject* parent, int depth);
    // BuildObject's steps; each false (or null) with the error recorded in `b`.
    GameObject* InstantiatePrefab(Build& b, const nlohmann::json& j, const std::string& where,
                                  Scene& scene, GameObject* parent, int depth);
    bool OverrideFields(Build& b, const nlohmann::json& fields, const std::string& at,
                        GameObject& o, const std::string& whose);
    bool ApplyOverrides(Build& b, const nlohmann::json& overrides, const std::string& where,
                        const std::string& prefabName, GameObject& root);
    GameObject* CreateObject(Build& b, const nlohmann::json& j, const std::string& where,
                             Scene& scene, GameObject* parent);
    bool ReadSettings(Build& b, const nlohmann::json& j, const std::string& where, GameObject& o);
    bool ReadComponents(Build& b, const nlohmann::json& comps, const std::string& where,
                        GameObject& o);
    bool ReadComponent(Build& b, const nlohmann::json& cj, const std::string& at, GameObject& o);
    bool BuildChildren(Build& b, const nlohmann::json& ch, const std::string& where, Scene& scene,
                       GameObject& o, int depth);
    bool Finish(Build& b);

    Engine& engine_;
    std::map<std::filesystem::path, nlohmann::json> cache_;
};

}  // namespace sc
