/*
 * Reads model files on first request and answers lookups into them from a cache keyed by asset
 * path. Load, FindMesh and FindImage go through Read, which parses the file and indexes its drawn
 * nodes by path, or stores why it could not. The pointers handed out point into cached models, and
 * no entry is erased here, so they hold as long as the library. ValidateAll runs the same path
 * over the models folder.
 */
#include "platform/render/ModelLibrary.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "platform/core/SceneLoader.h"

namespace sc {

namespace fs = std::filesystem;

ModelLibrary::Entry& ModelLibrary::Read(const std::string& assetPath) {
    if (auto it = entries_.find(assetPath); it != entries_.end()) return it->second;
    // The entry goes in before the checks, so a failure is cached too. The reference survives
    // later insertions, since unordered_map does not move its elements.
    Entry& e = entries_[assetPath];
    if (!SafeAssetName(assetPath)) {
        e.error = "\"" + assetPath + "\" is not a path inside the assets folder";
        return e;
    }
    auto model = std::make_unique<render::Model>();
    std::string what;
    if (!render::ReadGlb(FilePath(assetPath), *model, what)) {
        e.error = FilePath(assetPath).string() + ": " + what;
        return e;
    }
    // Every drawn node's path, as the expansion into objects names it.
    std::function<void(int, const std::string&)> walk = [&](int index, const std::string& parent) {
        const render::ModelNode& n = model->nodes[static_cast<size_t>(index)];
        std::string path = parent.empty() ? n.name : parent + "/" + n.name;
        // A lone primitive is found at the node's own path; several are found one level below.
        // With firstPrimitive 4 and primitiveNames "a" and "b", node "Car/Body" gives "Car/Body/a"
        // as 4 and "Car/Body/b" as 5.
        if (n.primitiveCount == 1) e.meshes[path] = n.firstPrimitive;
        for (size_t k = 0; k < n.primitiveNames.size(); ++k)
            e.meshes[path + "/" + n.primitiveNames[k]] = n.firstPrimitive + static_cast<int>(k);
        for (int c : n.children) walk(c, path);
    };
    for (int r : model->roots) walk(r, "");
    // Moved only after the walk, which still reads through the local pointer. A non-null model is
    // what marks an entry as readable.
    e.model = std::move(model);
    return e;
}

const render::Model* ModelLibrary::Load(const std::string& assetPath, std::string& error) {
    Entry& e = Read(assetPath);
    // On success `error` is left as it was, so callers test the returned pointer.
    if (!e.model) error = e.error;
    return e.model.get();
}

namespace {
// "file#inner" into its two parts; false when there is no '#'.
bool Split(const std::string& reference, std::string& file, std::string& inner) {
    // The first '#' splits: "models/Car.glb#Car/Body" gives "models/Car.glb" and "Car/Body".
    auto hash = reference.find('#');
    if (hash == std::string::npos) return false;
    file = reference.substr(0, hash);
    inner = reference.substr(hash + 1);
    return true;
}
}  // namespace

const render::ModelPrimitive* ModelLibrary::FindMesh(const std::string& reference,
                                                     std::string& error) {
    std::string file, node;
    if (!Split(reference, file, node)) {
        error =
            "\"" + reference + "\" is not a model mesh (expected \"models/FILE.glb#Node/Path\")";
        return nullptr;
    }
    Entry& e = Read(file);
    if (!e.model) {
        error = e.error;
        return nullptr;
    }
    auto it = e.meshes.find(node);
    if (it == e.meshes.end()) {
        error = FilePath(file).string() + ": no mesh at node \"" + node + "\"";
        return nullptr;
    }
    return &e.model->primitives[static_cast<size_t>(it->second)];
}

const render::ModelImage* ModelLibrary::FindImage(const std::string& reference,
                                                  std::string& error) {
    std::string file, inner;
    // rfind from position 0 can match only at the start, so this is a prefix test.
    if (!Split(reference, file, inner) || inner.rfind("images/", 0) != 0) {
        error = "\"" + reference + "\" is not a model picture (expected \"FILE.glb#images/N\")";
        return nullptr;
    }
    Entry& e = Read(file);
    if (!e.model) {
        error = e.error;
        return nullptr;
    }
    // Skips the 7 characters of "images/". Only one to five digits pass, so stoul can neither
    // throw nor overflow: "images/12" gives 12, "images/-1" is refused.
    const std::string number = inner.substr(7);
    const bool digits =
        !number.empty() && number.size() < 6 &&
        std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); });
    const size_t index = digits ? std::stoul(number) : 0;
    if (!digits || index >= e.model->images.size()) {
        error = FilePath(file).string() + ": no picture \"" + inner + "\"";
        return nullptr;
    }
    return &e.model->images[index];
}

int ModelLibrary::ValidateAll(std::string& message) {
    const fs::path dir = assets_ / "models";
    std::vector<std::string> files;
    if (fs::exists(dir))
        for (auto& f : fs::recursive_directory_iterator(dir))
            if (f.is_regular_file() && f.path().extension() == ".glb")
                files.push_back(fs::relative(f.path(), assets_).generic_string());
    // Directory order is unspecified; sorting makes the first bad file reported the same on each
    // run.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files)
        if (!Load(f, message)) return -1;
    return static_cast<int>(files.size());
}

}  // namespace sc
