/*
 * Shows the player's balances in the garage every frame and handles the way back to the main menu.
 */
#include "garage/GarageHud.h"

#include <string>

#include "app/BalanceLabels.h"
#include "app/LoadingManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Culture.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"
#include "services/AdsManager.h"

namespace sc {

void GarageHud::Start() {
    gameCenter = GameCenter::gameCenter;
}

void GarageHud::Update() {
    ShowBalances(engine(), gameCenter.get(), CashText, DiamondText);
}

// Loading is asked for before the ad. Without a loading screen it logs and stays in the garage
// with no ad; without an ads manager it still leaves.
void GarageHud::BackToMainMenu() {
    LoadingManager* loading = LoadingManager::instance.get();
    if (!loading) {
        Log::Error("no loading screen in this scene to load \"MainMenu\"");
        return;
    }
    loading->LoadScene("MainMenu");
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd(false);
}

}  // namespace sc
