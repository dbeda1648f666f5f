/*
 * Stops and restarts play through two global switches, the audio pause and the engine's time
 * scale, and leaves scenes through the loading manager. Pause and Resume undo each other's panel,
 * sound, clock and banner changes, while LeaveToLevels adds a note in the save store before the
 * common Leave.
 */
#include "modes/PauseSteps.h"

#include "app/LoadingManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"
#include "services/AdsManager.h"

namespace sc::pause_steps {

void Pause(Engine& engine, GameObject* panel) {
    if (panel) panel->SetActive(true);
    Audio::SetPaused(engine, true);
    engine.time.timeScale = 0;
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->HideBanner();
        ads->ShowCustomBannerAd(CustomBannerPosition::TopLeft);
    }
}

void Resume(Engine& engine, GameObject* panel) {
    if (panel) panel->SetActive(false);
    Audio::SetPaused(engine, false);
    // Sets normal speed outright; a different scale in force before the pause is not restored.
    engine.time.timeScale = 1;
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->HideCustomBanner();
        ads->ShowBannerAd(BannerPosition::TopCenter);
        ads->ShowInterstitialAd(false);
    }
}

void Leave(const std::string& who, const std::string& scene) {
    if (LoadingManager* loading = LoadingManager::instance.get())
        loading->LoadScene(scene);
    else
        Log::Error(who + ": no loading screen to open \"" + scene + "\"");
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd(false);
}

void LeaveToLevels(Engine& engine, const std::string& who, const std::string& mode) {
    // Written before the load starts, so the menu finds it on opening.
    if (SaveStore* store = engine.store()) store->WriteText(keys::OpenLevelList, mode);
    Leave(who, "MainMenu");
}

}  // namespace sc::pause_steps
