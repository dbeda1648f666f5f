#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "app/ControlsPicture.h"
#include "app/DotsCounter.h"
#include "app/GameSettings.h"
#include "app/LoadingManager.h"
#include "app/Placeholder.h"
#include "app/SaveFailureNotice.h"
#include "app/SettingsScreen.h"
#include "app/Splash.h"
#include "app/SplashScene.h"
#include "platform/core/Registry.h"

namespace sc {

inline void RegisterAppComponents(Registry& r) {
    r.Add<SplashScene>();
    r.Add<Splash>();
    r.Add<DontDestroy>();
    r.Add<Placeholder>();
    r.Add<LoadingManager>();
    r.Add<DotsCounter>();
    r.Add<SaveFailureNotice>();
    r.Add<GameSettings>();
    r.Add<SettingsScreen>();
    r.Add<SettingsButtons>();
    r.Add<ControlsPicture>();
}

}  // namespace sc
