/*
 * Signs in to the cloud service, requests a fetch of remote settings and applies the result. Start
 * asks for the fetch once and sets listening_; Update then polls each frame for a completed fetch
 * and passes its origin to ApplyRemoteConfig, which writes the ads manager's switch. ShowAppOpenAd
 * is separate from this path.
 */
#include "services/RemoteConfig.h"

#include "platform/cloud/CloudServices.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"
#include "profile/SaveKeys.h"

namespace sc {

void RemoteConfig::Start() {
    if (!InitializeRemoteConfigAsync()) return;  // no fetch: ads stay off for the run
    listening_ = true;
    engine().cloud()->FetchAsync();
}

bool RemoteConfig::InitializeRemoteConfigAsync() {
    CloudServices* cloud = engine().cloud();
    SaveStore* store = engine().store();
    if (!cloud || !store) return false;
    // The sign-in state is read back straight after the call, so a sign-in that has not succeeded
    // by then counts as a failure and Start requests nothing.
    if (!cloud->signedIn()) cloud->SignInAnonymously(*store, keys::InstallationId);
    return cloud->signedIn();
}

void RemoteConfig::Update() {
    // The fetch-completed handler stays registered: a later completed fetch applies again.
    CloudServices* cloud = engine().cloud();
    if (!listening_ || !cloud) return;
    if (auto done = cloud->TakeCompleted()) ApplyRemoteConfig(done->origin);
}

void RemoteConfig::ApplyRemoteConfig(int origin) {
    if (origin == CloudServices::kFetched)
        Log::Info("New settings loaded this session; update values accordingly.");
    else if (origin == CloudServices::kCached)
        Log::Info("No settings loaded this session; using cached values from a previous session.");
    else if (origin == CloudServices::kDefaults)
        Log::Info(
            "No settings loaded this session and no local cache file exists; using default "
            "values.");
    CloudServices* cloud = engine().cloud();
    // Without a cloud service or a DisableAds value the result is false, and that false still
    // overwrites disableAds.
    bool disable = cloud && cloud->GetBool("DisableAds", false);
    if (adsManager) adsManager->disableAds = disable;
    Log::Info(std::string("DisableAds: ") + (disable ? "True" : "False"));
}

void RemoteConfig::ShowAppOpenAd() {
    if (!_appOpenAdObject) return;
    // With no ad ready, this call only starts loading; presenting takes another call.
    if (_appOpenAdObject->IsReady())
        _appOpenAdObject->Present();
    else
        _appOpenAdObject->Load();
}

}  // namespace sc
