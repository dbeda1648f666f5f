#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "platform/core/Registry.h"
#include "platform/render/ModelObjects.h"
#include "platform/render/Render.h"

namespace sc {

inline void RegisterRenderComponents(Registry& r) {
    r.Add<MeshRenderer>();
    r.Add<Camera>();
    r.Add<Light>();
    r.AddObjectKey("model", ExpandModel);
}

}  // namespace sc
