/*
 * Copies its title into a text on waking and forwards scene loads to the current loading screen,
 * logging an error without one.
 */
#include "app/Placeholder.h"

#include "app/LoadingManager.h"
#include "platform/core/Log.h"

namespace sc {

void Placeholder::Awake() {
    if (Text* t = titleText.get()) t->text = title;
}

void Placeholder::LoadScene(std::string scene) {
    LoadingManager* loading = LoadingManager::instance.get();
    if (!loading) {
        Log::Error("no loading screen in this scene to load \"" + scene + "\"");
        return;
    }
    loading->LoadScene(std::move(scene));
}

}  // namespace sc
