#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/Model.h"

namespace sc {

// The model files of a run, each read once and kept until the run ends (the renderer keys its
// uploaded meshes by the primitives' addresses). Reached through engine().models(); works headless.
//
// References into a model, as scene data writes them:
//   "models/Car.glb"                 the file, under the assets folder
//   "models/Car.glb#Car/WheelFL/Tyre" the mesh drawn by that node (its object path in the
//                                     expansion, from the model's own root nodes)
//   "models/Car.glb#images/0"        a picture inside the file
class ModelLibrary {
  public:
    explicit ModelLibrary(std::filesystem::path assets) : assets_(std::move(assets)) {}

    // The model at an asset path; nullptr with `error` ("FILE: what is wrong") when it cannot be
    // read. A failure is remembered like a success, so a bad file is read once.
    const render::Model* Load(const std::string& assetPath, std::string& error);

    const render::ModelPrimitive* FindMesh(const std::string& reference, std::string& error);
    const render::ModelImage* FindImage(const std::string& reference, std::string& error);

    // Checks every .glb under assets/models; the number read, or -1 with the first bad one's
    // message.
    int ValidateAll(std::string& message);

    std::filesystem::path FilePath(const std::string& assetPath) const {
        return assets_ / assetPath;
    }

  private:
    struct Entry {
        std::unique_ptr<render::Model> model;
        std::string error;
        std::unordered_map<std::string, int> meshes;  // node path -> primitive
    };
    Entry& Read(const std::string& assetPath);

    std::filesystem::path assets_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace sc
