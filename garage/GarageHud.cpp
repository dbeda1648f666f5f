#include "garage/GarageHud.h"

#include <string>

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
    SaveStore* store = engine().store();
    if (!store) return;
    GameCenter* wallet = gameCenter.get();
    const std::string cashKey = wallet ? wallet->CashValue : std::string(keys::CashValue);
    const std::string diamondKey = wallet ? wallet->DiamondValue : std::string(keys::DiamondValue);
    for (auto& label : CashText)
        if (Text* t = label.get()) t->text = Culture::FormatN0(store->ReadInt(cashKey));
    for (auto& label : DiamondText)
        if (Text* t = label.get()) t->text = Culture::FormatN0(store->ReadInt(diamondKey));
}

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
