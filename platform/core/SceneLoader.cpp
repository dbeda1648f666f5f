/*
 * Turns scene and prefab JSON into game objects, or reports the first error with its file and
 * place. BuildScene and BuildPrefab each set up one Build, the state that the steps below share,
 * and walk the data through BuildObject, which recurses for children and, by way of
 * InstantiatePrefab, for prefabs. Plain values are set during the walk, while deferred reference
 * work waits in the Build's pending list until Finish runs it, once every object exists. A failed
 * build takes its objects back out of the scene. ValidateAll runs the same builds into scratch
 * scenes to check the asset folders.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace sc {

namespace fs = std::filesystem;

// Joins the parts that are set: file "a.json", where "/objects/0" and what "unknown key" give
// "a.json: at /objects/0: unknown key". Without a place the middle part is dropped.
std::string LoadError::Message() const {
    std::string m = file;
    if (!where.empty()) m += ": at " + where;
    return m + ": " + what;
}

// State of one build, passed by reference through each step. `file` is switched while a prefab's
// own data is read, so errors and pending work carry the name of the file they were written in.
struct SceneLoader::Build {
    std::string file;
    LoadContext ctx;
    Scene* scene = nullptr;
    std::unordered_set<const GameObject*> anchors;  // prefab roots and scene roots, for "^/" paths
    struct Pending {
        std::function<std::string()> work;
        std::string where;
        std::string file;  // a prefab's references fail against the prefab's own file
        const Component* component = nullptr;
        const FieldInfo* field = nullptr;
    };
    // Runs in this order in Finish. The component and field of an entry serve to find it again
    // when an override replaces that field.
    std::vector<Pending> pending;
    LoadError* error = nullptr;
    bool sceneBuild = false;  // a whole scene, replacing the loaded ones
    size_t objects = 0;
    std::vector<std::string> prefabs;  // the prefab being built and those that placed it
    // Reads one field, keeping its reference work for when every object exists.
    std::string ReadField(Component& c, const FieldInfo& f, const nlohmann::json& value,
                          GameObject* self, const std::string& where) {
        // An override replaces the field's value, so earlier work aimed at it would write into
        // storage the new value has freed (lists, event bindings).
        std::erase_if(pending,
                      [&](const Pending& p) { return p.component == &c && p.field == &f; });
        ctx.self = self;
        // Readers append reference work to ctx.deferred. Just the entries added by this read, from
        // `before` on, move to pending with their place and file, and the list is cut back to its
        // old length. With 0 before and 2 after, two entries move.
        size_t before = ctx.deferred.size();
        std::string e = f.read(c, value, ctx);
        for (size_t k = before; k < ctx.deferred.size(); ++k)
            pending.push_back({std::move(ctx.deferred[k]), where, file, &c, &f});
        ctx.deferred.resize(before);
        return e;
    }
    // The first error wins, so a caller further out may call this again without hiding the precise
    // place. An empty `what` means no error yet, so `what` must not be empty. The result is false
    // so that callers can return it directly; those returning a pointer add ", nullptr".
    bool Fail(const std::string& where, const std::string& what) {
        if (!error->what.empty()) return false;
        error->file = file;
        error->where = where;
        error->what = what;
        return false;
    }
};

fs::path SceneLoader::ScenePath(const std::string& name) const {
    return engine_.assets() / "scenes" / (name + ".json");
}
fs::path SceneLoader::PrefabPath(const std::string& name) const {
    return engine_.assets() / "prefabs" / (name + ".json");
}

bool SceneLoader::SceneExists(const std::string& name) const {
    // A name too long for the file system is no scene, not an error to throw.
    std::error_code ec;
    return fs::is_regular_file(ScenePath(name), ec);
}

// Accepts relative names such as "ui/button" and refuses "", "/ui", "a//b" and "a/../b". The name
// is joined onto an assets folder, where a leading '/' would replace that folder and ".." would
// climb out of it.
bool SafeAssetName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    std::stringstream ss(name);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

// Gives the caller its own copy of the parsed file, so changing `out` leaves the cache as it was.
// Later reads of the same path come from cache_ without opening the file. `error.file` is set even
// on success; an empty `what` is what marks no error.
bool SceneLoader::ReadFile(const fs::path& path, nlohmann::json& out, LoadError& error) {
    error.file = path.string();
    auto it = cache_.find(path);
    if (it != cache_.end()) {
        out = it->second;
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error.what = "cannot open the file";
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    std::string text = buf.str();
    try {
        out = ParseJson(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts bytes; turn that into a line and column.
        size_t byte = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        int line = 1, col = 1;
        for (size_t i = 0; i < byte; ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        error.where = "line " + std::to_string(line) + ", column " + std::to_string(col);
        std::string what = e.what();
        // Drops the library's bracketed exception id from the front of the text.
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        error.what = "invalid JSON: " + what;
        return false;
    } catch (const nlohmann::json::exception& e) {
        // Well-formed but unreadable, e.g. a number too large for a double.
        error.what = std::string("invalid JSON: ") + e.what();
        return false;
    }
    // Reached after a successful parse alone, so a file that failed is read from disk again next
    // time.
    cache_[path] = out;
    return true;
}

// Sets just the parts that are given, so an instance that lists "position" alone keeps the
// rotation and scale its prefab gave it. Parts read before a bad one stay applied, which does no
// harm because the error ends the build.
static std::string ReadTransform(const nlohmann::json& j, Transform& t) {
    if (!j.is_object()) return Expected("an object {position, rotation, scale}", j);
    // Three numbers hold no references, so an empty context without a resolver is enough.
    LoadContext none;
    for (auto& [k, v] : j.items()) {
        std::string e;
        glm::vec3 value{0};
        if (k == "position") {
            e = Codec<glm::vec3>::Read(v, value, none);
            if (e.empty()) t.SetLocalPosition(value);
        } else if (k == "rotation") {
            e = Codec<glm::vec3>::Read(v, value, none);
            if (e.empty()) t.SetLocalRotation(Transform::Euler(value));
        } else if (k == "scale") {
            e = Codec<glm::vec3>::Read(v, value, none);
            if (e.empty()) t.SetLocalScale(value);
        } else {
            e = "unknown key \"" + k + "\" (expected position, rotation or scale)";
        }
        if (!e.empty()) return k + ": " + e;
    }
    return {};
}

// Refuses what no object can be before anything is built for it.
static bool CheckObjectShape(SceneLoader::Build& b, const nlohmann::json& j,
                             const std::string& where, int depth) {
    const Registry& registry = *b.ctx.registry;
    // Each prefab placement and each list of children adds one level. A prefab whose child places
    // it again adds two per round: its first root is at depth 1, the next at 3, and the 33rd at
    // 65, where this stops it.
    if (depth > 64) return b.Fail(where, "objects nested too deeply (prefab including itself?)");
    if (!j.is_object()) return b.Fail(where, Expected("an object", j));
    // The depth limit does not bound breadth: prefabs that each place the next one twice double at
    // every level. A placement counts once for its entry and once for the prefab's root, so
    // placing a prefab with two plain children adds 4.
    if (++b.objects > SceneLoader::kMaxObjects) {
        std::string chain;
        // With "room" placing "door", the chain reads "room > door", outermost first.
        for (const std::string& p : b.prefabs) chain += (chain.empty() ? "" : " > ") + p;
        return b.Fail(
            where, "expands to more than " + std::to_string(SceneLoader::kMaxObjects) + " objects" +
                       (chain.empty() ? "" : " (while placing the prefabs " + chain + ")"));
    }
    static const std::unordered_set<std::string> known = {
        "name",       "tag",      "layer",  "active", "transform",
        "components", "children", "prefab", "fields", "overrides"};
    // A key outside the built-in set passes when a module has registered a reader for it. A
    // misspelt key therefore fails the build instead of being ignored.
    for (auto& [k, _] : j.items())
        if (!known.count(k) && !registry.FindObjectKey(k))
            return b.Fail(where + "/" + k, "unknown key \"" + k + "\"");
    return true;
}

// Creates the object or places its prefab, then applies the rest of the entry in a fixed order:
// settings, transform, components, module keys, children. For a prefab this happens after its
// overrides, so an instance's own "components" and "children" are added to what the prefab made,
// and overrides cannot reach those children. On failure it returns nullptr and leaves half-built
// objects in the scene for BuildScene or BuildPrefab to remove.
GameObject* SceneLoader::BuildObject(Build& b, const nlohmann::json& j, const std::string& where,
                                     Scene& scene, GameObject* parent, int depth) {
    if (!CheckObjectShape(b, j, where, depth)) return nullptr;
    GameObject* o = j.contains("prefab") ? InstantiatePrefab(b, j, where, scene, parent, depth)
                                         : CreateObject(b, j, where, scene, parent);
    if (!o || !ReadSettings(b, j, where, *o)) return nullptr;
    if (j.contains("transform")) {
        std::string e = ReadTransform(j["transform"], o->transform());
        if (!e.empty()) return b.Fail(where + "/transform", e), nullptr;
    }
    if (j.contains("components") && !ReadComponents(b, j["components"], where, *o)) return nullptr;
    for (auto& [k, v] : j.items())
        if (const auto* reader = b.ctx.registry->FindObjectKey(k)) {
            std::string e = (*reader)(*o, v);
            if (!e.empty()) return b.Fail(where + "/" + k, e), nullptr;
        }
    if (j.contains("children") && !BuildChildren(b, j["children"], where, scene, *o, depth))
        return nullptr;
    return o;
}

// Builds the prefab file's root under `parent`, then applies the "fields" and "overrides" of the
// placing entry `j`. The prefab file may itself be a placement of another prefab, since its
// content goes through BuildObject like any entry.
GameObject* SceneLoader::InstantiatePrefab(Build& b, const nlohmann::json& j,
                                           const std::string& where, Scene& scene,
                                           GameObject* parent, int depth) {
    const auto& p = j["prefab"];
    if (!p.is_string() || !SafeAssetName(p.get<std::string>()))
        return b.Fail(where + "/prefab", Expected("a prefab name inside assets/prefabs", p)),
               nullptr;
    std::string prefabName = p.get<std::string>();
    nlohmann::json pj;
    // Kept apart from b.error: once that holds a text, Fail ignores later ones, and the place of
    // this entry would be lost.
    LoadError perr;
    if (!ReadFile(PrefabPath(prefabName), pj, perr)) {
        b.Fail(where + "/prefab", "prefab \"" + prefabName + "\": " + perr.Message());
        return nullptr;
    }
    // The prefab's own problems are reported against its own file.
    std::string outerFile = b.file;
    b.file = PrefabPath(prefabName).string();
    // A prefab file may open with a comment, as a scene file may (what it is, who writes it).
    if (pj.is_object() && pj.contains("comment")) {
        if (!pj["comment"].is_string()) {
            b.Fail("/comment", Expected("a text", pj["comment"]));
            b.file = outerFile;
            return nullptr;
        }
        // BuildObject does not count "comment" among its built-in keys. `pj` is this call's copy,
        // so the cached file keeps its comment.
        pj.erase("comment");
    }
    b.prefabs.push_back(prefabName);
    // The place restarts at "" because the prefab's root is the top of its own file.
    GameObject* o = BuildObject(b, pj, "", scene, parent, depth + 1);
    b.prefabs.pop_back();
    // Restored before the overrides are read, because their errors belong to the file that places
    // the prefab.
    b.file = outerFile;
    if (!o) return nullptr;
    // Needed even when the instance has a parent, as CreateObject marks just the objects without
    // one.
    b.anchors.insert(o);
    // Overrides are data of the file that places the instance, so "^" in them means what it
    // means for any object written at the instance's place (that file's prefab root, or the
    // scene root above), and each file reads alone; "./" starts at the object overridden.
    GameObject* place = o->parent() ? o->parent() : o;
    // The wrapper is in place just while the overrides below are read. Take an instance under
    // Panel in prefab Menu: "^/Title" in an override starts at Panel and climbs to Menu's root.
    // Starting at the instance would stop there at once, as the instance is an anchor itself.
    auto resolve = b.ctx.resolve;
    b.ctx.resolve = [resolve, place](const std::string& path, GameObject* from) {
        return resolve(path, path == "^" || path.rfind("^/", 0) == 0 ? place : from);
    };
    bool ok =
        (!j.contains("fields") ||
         OverrideFields(b, j["fields"], where + "/fields", *o, "the prefab's root")) &&
        (!j.contains("overrides") || ApplyOverrides(b, j["overrides"], where, prefabName, *o));
    b.ctx.resolve = std::move(resolve);
    return ok ? o : nullptr;
}

// One path segment of a JSON pointer: '~' and '/' in a key are written "~0" and "~1".
static std::string PointerKey(const std::string& key) {
    // Escapes in one pass, so the '~' of an inserted "~1" is not escaped again: "a/b~c" becomes
    // "a~1b~0c".
    std::string out;
    for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
}

// {"Type": {"field": value}} on one object of a prefab instance.
bool SceneLoader::OverrideFields(Build& b, const nlohmann::json& f, const std::string& at,
                                 GameObject& o, const std::string& whose) {
    // A type or field that the target lacks fails the build, so an override left over after a
    // change in the prefab is reported rather than dropped.
    if (!f.is_object()) return b.Fail(at, Expected("{\"Type\": {\"field\": value}}", f));
    for (auto& [type, values] : f.items()) {
        std::string here = at + "/" + PointerKey(type);
        Component* c = o.GetComponentByType(type);
        if (!c) return b.Fail(here, whose + " has no " + type + " component");
        // Overrides name a component by its type alone, so two Text components on one object would
        // leave the choice open.
        size_t same = std::count_if(o.components().begin(), o.components().end(),
                                    [&](const auto& k) { return k->type() == c->type(); });
        if (same > 1)
            return b.Fail(here, whose + " has " + std::to_string(same) + " " + type +
                                    " components; an override cannot tell which one it means");
        if (!values.is_object()) return b.Fail(here, Expected("{\"field\": value}", values));
        for (auto& [fname, fv] : values.items()) {
            const FieldInfo* fi = c->type()->FindField(fname);
            std::string fat = here + "/" + PointerKey(fname);
            if (!fi) return b.Fail(fat, type + " has no field \"" + fname + "\"");
            // ReadField also drops reference work still pending from the prefab's own value of
            // this field.
            std::string e = b.ReadField(*c, *fi, fv, &o, fat);
            if (!e.empty()) return b.Fail(fat, e);
        }
    }
    return true;
}

// {"./Child/Path": {"Type": {"field": value}}}: fields of objects inside the instance, found once
// the whole prefab is built, so a path reaches into prefabs it holds and models it expands. They
// apply after the inner prefabs' own overrides, so the outermost use has the last word.
bool SceneLoader::ApplyOverrides(Build& b, const nlohmann::json& ov, const std::string& where,
                                 const std::string& prefabName, GameObject& root) {
    std::string at = where + "/overrides";
    if (!ov.is_object())
        return b.Fail(at, Expected("{\"./Child\": {\"Type\": {\"field\": value}}}", ov));
    for (auto& [path, fields] : ov.items()) {
        std::string here = at + "/" + PointerKey(path);
        // "./Label" and "./Row/Label" pass. "Label", "./", "./Row/" and "./Row//Label" are refused
        // here, with a message that shows the expected form.
        bool wellFormed = path.size() > 2 && path.rfind("./", 0) == 0 && path.back() != '/' &&
                          path.find("//") == std::string::npos;
        if (!wellFormed)
            return b.Fail(here,
                          "expected a path from the prefab's root such as \"./Label\" (the "
                          "root's own fields go in \"fields\"), found \"" +
                              path + "\"");
        // Drops the "./", so "./Row/Label" looks up "Row/Label" from the instance's root.
        GameObject* target = root.Find(path.substr(2));
        if (!target)
            return b.Fail(here, "prefab \"" + prefabName + "\" has no object at \"" + path + "\"");
        if (!OverrideFields(b, fields, here, *target, "\"" + path + "\"")) return false;
    }
    return true;
}

GameObject* SceneLoader::CreateObject(Build& b, const nlohmann::json& j, const std::string& where,
                                      Scene& scene, GameObject* parent) {
    if (!j.contains("name") || !j["name"].is_string())
        return b.Fail(where + "/name", "expected \"name\": a text"), nullptr;
    // Without a prefab there is nothing to override; a plain object's values belong in its
    // "components".
    for (const char* key : {"fields", "overrides"})
        if (j.contains(key))
            return b.Fail(where + "/" + key,
                          std::string("\"") + key + "\" overrides need a \"prefab\""),
                   nullptr;
    std::string name = j["name"].get<std::string>();
    // '/' separates the steps of a reference path, so a name containing it could not be reached by
    // one.
    if (name.empty() || name.find('/') != std::string::npos)
        return b.Fail(where + "/name", "an object name must be non-empty and contain no '/'"),
               nullptr;
    GameObject* o = parent ? &parent->AddChild(name) : &scene.CreateRoot(name);
    // An object without a parent is where "^" stops. The root of a prefab placed under a parent is
    // marked by InstantiatePrefab instead.
    if (!parent) b.anchors.insert(o);
    return o;
}

// Name (a prefab instance's rename), tag, layer and active.
bool SceneLoader::ReadSettings(Build& b, const nlohmann::json& j, const std::string& where,
                               GameObject& o) {
    // A plain object got its name in CreateObject, so this applies to placements. Settings that
    // are left out keep what the object has, which for an instance is what its prefab set.
    if (j.contains("prefab") && j.contains("name")) {
        if (!j["name"].is_string()) return b.Fail(where + "/name", Expected("a text", j["name"]));
        o.name = j["name"].get<std::string>();
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) return b.Fail(where + "/tag", Expected("a text", j["tag"]));
        o.tag = j["tag"].get<std::string>();
    }
    if (j.contains("layer")) {
        if (!j["layer"].is_number_integer() || j["layer"].get<int>() < 0 ||
            j["layer"].get<int>() > 31)
            return b.Fail(where + "/layer", Expected("an integer from 0 to 31", j["layer"]));
        o.layer = j["layer"].get<int>();
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean())
            return b.Fail(where + "/active", Expected("a bool", j["active"]));
        o.SetActiveFlag(j["active"].get<bool>());
    }
    return true;
}

// Adds the components in list order and stops at the first that fails.
bool SceneLoader::ReadComponents(Build& b, const nlohmann::json& comps, const std::string& where,
                                 GameObject& o) {
    if (!comps.is_array()) return b.Fail(where + "/components", Expected("a list", comps));
    for (size_t i = 0; i < comps.size(); ++i)
        if (!ReadComponent(b, comps[i], where + "/components/" + std::to_string(i), o))
            return false;
    return true;
}

// {"type": ..., "enabled": ..., "fields": {...}}
bool SceneLoader::ReadComponent(Build& b, const nlohmann::json& cj, const std::string& at,
                                GameObject& o) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        return b.Fail(at, "expected {\"type\": ..., \"fields\": {...}}");
    for (auto& [k, _] : cj.items())
        if (k != "type" && k != "fields" && k != "enabled")
            return b.Fail(at + "/" + k,
                          "unknown key \"" + k + "\" (expected type, fields or enabled)");
    std::string type = cj["type"].get<std::string>();
    auto c = engine_.registry().Create(type);
    if (!c) return b.Fail(at + "/type", "unknown component type \"" + type + "\"");
    if (cj.contains("enabled")) {
        if (!cj["enabled"].is_boolean())
            return b.Fail(at + "/enabled", Expected("a bool", cj["enabled"]));
        // Set before the component joins its object, so the object does not hold it in the wrong
        // state.
        c->enabled_ = cj["enabled"].get<bool>();
    }
    // `c` is empty after the move, so the rest works through this reference. The component must
    // have its object before its fields are read, as pending work keeps its address until Finish.
    Component& comp = o.AddComponent(std::move(c));
    // Fields not listed keep the values the component was created with.
    if (!cj.contains("fields")) return true;
    const auto& fields = cj["fields"];
    if (!fields.is_object()) return b.Fail(at + "/fields", Expected("an object", fields));
    for (auto& [fname, fv] : fields.items()) {
        const FieldInfo* fi = comp.type()->FindField(fname);
        if (!fi) return b.Fail(at + "/fields/" + fname, type + " has no field \"" + fname + "\"");
        std::string e = b.ReadField(comp, *fi, fv, &o, at + "/fields/" + fname);
        if (!e.empty()) return b.Fail(at + "/fields/" + fname, fi->name + ": " + e);
    }
    return true;
}

// Builds each entry as a child of `o`, one level deeper, and stops at the first failure.
bool SceneLoader::BuildChildren(Build& b, const nlohmann::json& ch, const std::string& where,
                                Scene& scene, GameObject& o, int depth) {
    if (!ch.is_array()) return b.Fail(where + "/children", Expected("a list", ch));
    for (size_t i = 0; i < ch.size(); ++i)
        if (!BuildObject(b, ch[i], where + "/children/" + std::to_string(i), scene, &o, depth + 1))
            return false;
    return true;
}

// Runs the reference work once the whole tree stands, so a reference may name an object that comes
// later in the data. The first error text ends it.
bool SceneLoader::Finish(Build& b) {
    for (auto& p : b.pending) {
        std::string e = p.work();
        if (!e.empty()) {
            // By now b.file is the outermost file again, so the error takes the file in which the
            // reference was written.
            b.file = p.file;
            return b.Fail(p.where, e);
        }
    }
    return true;
}

static void PrepareContext(SceneLoader*, Engine& engine, SceneLoader::Build& b);

namespace {
// Counts a build in progress for as long as it lasts.
struct BuildingScope {
    int& count;
    explicit BuildingScope(int& c) : count(c) { ++count; }
    // Runs on every way out of the build, exceptions included, so the count cannot stay raised.
    ~BuildingScope() { --count; }
};
}  // namespace

// Builds a whole scene into `scene`, which should come in empty: on failure all its roots are
// cleared, not just those made here. Returns false with `error` filled in.
bool SceneLoader::BuildScene(const std::string& name, Scene& scene, LoadError& error) {
    error = {};
    if (!SafeAssetName(name)) {
        error.file = name;
        error.what = "not a scene name";
        return false;
    }
    nlohmann::json j;
    if (!ReadFile(ScenePath(name), j, error)) return false;
    BuildingScope building(engine_.building_);
    Build b;
    b.file = ScenePath(name).string();
    b.scene = &scene;
    b.error = &error;
    b.sceneBuild = true;
    // Copies b.scene and b.sceneBuild into the resolver, so both must be set before this.
    PrepareContext(this, engine_, b);
    bool ok = true;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        ok = b.Fail("", "expected {\"objects\": [...]}");
    } else {
        // The loop goes on after an unknown key, but Fail keeps the first one, and `ok` then
        // prevents any object from being built.
        for (auto& [k, _] : j.items())
            if (k != "objects" && k != "comment") ok = b.Fail("/" + k, "unknown key \"" + k + "\"");
        for (size_t i = 0; ok && i < j["objects"].size(); ++i)
            ok = BuildObject(b, j["objects"][i], "/objects/" + std::to_string(i), scene, nullptr,
                             0) != nullptr;
        if (ok) ok = Finish(b);
    }
    if (!ok) scene.roots_.clear();
    return ok;
}

// Wraps the name in a one-key placement, so a prefab made from code takes the same path as one in
// a scene, name check included. Errors in that entry carry the file "(instantiate)": a missing
// prefab "x" starts with "(instantiate): at /prefab: prefab "x": ".
GameObject* SceneLoader::BuildPrefab(const std::string& name, Scene& scene, GameObject* parent,
                                     LoadError& error) {
    error = {};
    BuildingScope building(engine_.building_);
    Build b;
    b.file = "(instantiate)";
    b.scene = &scene;
    b.error = &error;
    PrepareContext(this, engine_, b);
    auto& list = parent ? parent->children_ : scene.roots_;
    // Marks where the new object begins in its list, so a failure removes it and leaves the
    // existing siblings alone.
    size_t before = list.size();
    GameObject* o = BuildObject(b, nlohmann::json{{"prefab", name}}, "", scene, parent, 0);
    if (o && !Finish(b)) o = nullptr;
    // Take back whatever was built, none of it awake yet.
    if (!o) list.resize(std::min(before, list.size()));
    return o;
}

// Reference paths: "./a/b" from the object itself, "^/a/b" from its prefab or scene root object,
// anything else from a root of the scene being built, then of the loaded scenes (for a whole scene,
// only the long-lived ones).
static void PrepareContext(SceneLoader*, Engine& engine, SceneLoader::Build& b) {
    Scene* scene = b.scene;
    // Held by pointer because anchors are still being added while the build runs. The resolver
    // must therefore not be used after the Build is gone.
    auto* anchors = &b.anchors;
    bool sceneBuild = b.sceneBuild;
    b.ctx.registry = &engine.registry();
    b.ctx.resolve = [&engine, scene, anchors, sceneBuild](const std::string& path,
                                                          GameObject* from) -> GameObject* {
        if (path == ".") return from;
        if (path.rfind("./", 0) == 0) return from ? from->Find(path.substr(2)) : nullptr;
        if (path == "^" || path.rfind("^/", 0) == 0) {
            // Climbs to the nearest anchor, or to the topmost object if none is met. From a Row
            // under the prefab root Menu, "^/Title" climbs to Menu and looks for "Title" below it.
            GameObject* a = from;
            while (a && !anchors->count(a) && a->parent()) a = a->parent();
            if (!a) return nullptr;
            return path == "^" ? a : a->Find(path.substr(2));
        }
        // The scene being built comes first, so its objects win over loaded ones with the same
        // path.
        if (GameObject* o = scene->Find(path)) return o;
        // A new scene replaces the loaded ones; only the objects that survive loads stay to be
        // pointed at.
        if (sceneBuild) return engine.persistentScene().Find(path);
        return engine.Find(path);
    };
}

// Builds every scene, then every prefab, and stops at the first failure with its text in
// `message`. `checked` may be null; otherwise it gets the number of files tried, the failing one
// included.
bool SceneLoader::ValidateAll(std::string& message, int* checked) {
    int count = 0;
    auto check = [&](const fs::path& dir, bool scenes) -> bool {
        // A project without this folder has nothing to check, which counts as success.
        if (!fs::exists(dir)) return true;
        std::vector<fs::path> files;
        for (auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        // Directory iteration has no fixed order; sorting makes repeated runs report the same
        // first failure.
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            // "scenes/ui/main.json" becomes "ui/main". generic_string writes '/' on every
            // platform, which matters because SafeAssetName refuses backslashes.
            std::string name = fs::relative(f, dir).replace_extension().generic_string();
            Scene scratch(engine_, name);
            LoadError err;
            bool ok = scenes ? BuildScene(name, scratch, err)
                             : BuildPrefab(name, scratch, nullptr, err) != nullptr;
            scratch.roots_.clear();
            ++count;
            if (!ok) {
                message = err.Message();
                return false;
            }
        }
        return true;
    };
    // If a scene fails, the prefabs are not checked, and the count covers scenes alone.
    bool ok =
        check(engine_.assets() / "scenes", true) && check(engine_.assets() / "prefabs", false);
    if (checked) *checked = count;
    return ok;
}

}  // namespace sc
