/*
 * Both launch actions go through LoadThroughLoadingScreen and request an interstitial only if it
 * returns true, so a failed launch brings up no ad. Choosing a level is a separate step: the
 * Select methods only store an index, and LoadMission is given just a scene name.
 */
#include "menu/MainMenuManager.h"

#include "app/BalanceLabels.h"
#include "app/LoadingManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Culture.h"
#include "platform/device/Device.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"
#include "services/AdsManager.h"

namespace sc {

namespace {

// Every launch goes through the scene's loading screen; a scene without one is a data fault.
bool LoadThroughLoadingScreen(const std::string& scene) {
    LoadingManager* loading = LoadingManager::instance.get();
    if (!loading) {
        Log::Error("no loading screen in this scene to load \"" + scene + "\"");
        return false;
    }
    loading->LoadScene(scene);
    return true;
}

void RequestInterstitial() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd(false);
}

}  // namespace

void MainMenuManager::Start() {
    // Replaces whatever the scene data put in this field, and comes before the first Update, which
    // reads it.
    gameCenter = GameCenter::gameCenter;
    PlayAnimations();
    if (ScrollSnap* s = scrollRect.get()) s->GoToScreen(kFirstCarouselElement);
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBannerAd(BannerPosition::TopRight);
}

void MainMenuManager::Update() {
    // Called each frame, so code that changes a balance need not tell the menu.
    ShowBalances(engine(), gameCenter.get(), CashText, DiamondText);
}

void MainMenuManager::GarageBtn() {
    if (LoadThroughLoadingScreen("Garage")) RequestInterstitial();
}

void MainMenuManager::QuitGame() {
    engine().Quit();
}

void MainMenuManager::PrivacyPolicyBtn() {
    if (Device* device = engine().device()) device->OpenURL(_privacyURL);
}

void MainMenuManager::SelectStuntMission(int index) {
    // Each mode has its own key, so choosing a stunt level leaves the stored parking level alone.
    if (SaveStore* store = engine().store()) store->WriteInt(keys::SelectedStuntLevel, index);
}

void MainMenuManager::SelectParkingMission(int index) {
    if (SaveStore* store = engine().store()) store->WriteInt(keys::SelectedParkingLevel, index);
}

void MainMenuManager::LoadMission(std::string sceneName) {
    if (LoadThroughLoadingScreen(sceneName)) RequestInterstitial();
}

void MainMenuManager::SetAllSelectedModesOff() {
    for (auto& o : ModesSelected)
        if (GameObject* g = o.get()) g->SetActive(false);
}

void MainMenuManager::PlayAnimations() {
    // Unset entries are skipped, so the list may have gaps.
    for (auto& a : anims)
        if (Tween* tw = a.get()) tw->Play();
}

}  // namespace sc
