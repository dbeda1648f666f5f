#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "platform/core/Registry.h"
#include "profile/GameCenter.h"

namespace sc {

inline void RegisterProfileComponents(Registry& r) {
    r.Add<GameCenter>();
}

}  // namespace sc
