#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/ModelObjects.h"
#include "platform/render/Render.h"
#include "platform/render/TyreTracks.h"

namespace sc {

inline void RegisterRenderComponents(Registry& r) {
    r.Add<MeshRenderer>();
    r.Add<Camera>();
    r.Add<Light>();
    r.Add<Sky>();
    r.Add<TyreTracks>();
    r.AddObjectKey("model", ExpandModel);
    r.AddEngineService([](Engine& engine) {
        auto models = std::make_shared<ModelLibrary>(engine.assets());
        engine.services().models = models.get();
        return std::shared_ptr<void>(models);
    });
}

}  // namespace sc
