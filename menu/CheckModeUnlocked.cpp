/*
 * Start settles isLocked once, and SelectMode acts on it later: a locked mode swaps the two
 * containers, an open one loads its scene. ModeKey is set to 0 at Start and to 1 on choosing,
 * locked or not, so the store records the choice.
 */
#include "menu/CheckModeUnlocked.h"

#include "app/LoadingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"
#include "services/AdsManager.h"

namespace sc {

void CheckModeUnlocked::Start() {
    SaveStore* store = engine().store();
    if (store && !ModeKey.empty()) store->WriteInt(ModeKey, 0);
    if (store && keys::IsSet(store->ReadInt(UnlockedKey))) {
        ShowUnlocked();
        isLocked = false;
    } else {
        // Without a locked sprite, both the picture and the lock icon stay as the scene set them.
        if (!Locked.empty()) {
            if (Image* img = image.get()) img->sprite = Locked;
            if (GameObject* icon = LockedIcon.get()) icon->SetActive(true);
        }
        isLocked = true;
    }
    // Comes last so that the default wins over an unset flag or an absent store, replacing the
    // locked look applied above.
    if (isUnlockedByDefault) {
        ShowUnlocked();
        isLocked = false;
    }
}

void CheckModeUnlocked::ShowUnlocked() {
    if (Unlocked.empty()) return;
    if (Image* img = image.get()) img->sprite = Unlocked;
    if (GameObject* icon = LockedIcon.get()) icon->SetActive(false);
}

void CheckModeUnlocked::Play(const AudioClip& clip) {
    if (AudioSource* src = _aSource.get(); src && !clip.empty()) src->PlayOneShot(clip);
}

void CheckModeUnlocked::SelectMode(std::string sceneName) {
    if (SaveStore* store = engine().store(); store && !ModeKey.empty()) store->WriteInt(ModeKey, 1);
    if (GameObject* s = Selected.get()) s->SetActive(true);
    if (isLocked) {
        Play(LockedClip);
        if (Text* t = ToUnlockText.get()) t->text = ToUnlockInfo;
        if (GameObject* c = ModesContainer.get()) c->SetActive(false);
        if (GameObject* c = ModesLockedContainer.get()) c->SetActive(true);
        return;
    }
    Play(UnlockedClip);
    if (GameObject* l = LoadingText.get()) l->SetActive(true);
    LoadingManager* loading = LoadingManager::instance.get();
    if (!loading) {
        Log::Error("no loading screen in this scene to load \"" + sceneName + "\"");
        return;
    }
    loading->LoadScene(sceneName);
    // Reached only once a load has been requested; the locked path and a scene without a loading
    // screen return earlier.
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd(false);
}

}  // namespace sc
