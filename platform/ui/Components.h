#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "platform/core/Registry.h"
#include "platform/ui/ActiveSwitch.h"
#include "platform/ui/HudGroup.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Ui.h"

namespace sc {

inline void RegisterUiComponents(Registry& r) {
    r.Add<Canvas>();
    r.Add<RectTransform>();
    r.Add<Text>();
    r.Add<Image>();
    r.Add<RawImage>();
    r.Add<Slider>();
    r.Add<Button>();
    r.Add<ScrollSnap>();
    r.Add<Tween>();
    r.Add<ActiveSwitch>();
    r.Add<HudGroup>();
}

}  // namespace sc
