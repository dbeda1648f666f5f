/*
 * Sets a frame-rate target and loads the next scene; also keeps marked objects across loads.
 */
#include "app/SplashScene.h"

#include "platform/core/Engine.h"

namespace sc {

void SplashScene::Start() {
    engine().targetFrameRate = 60;
    engine().LoadScene(SceneName);
}

void DontDestroy::Start() {
    engine().DontDestroyOnLoad(gameObject());
}

}  // namespace sc
