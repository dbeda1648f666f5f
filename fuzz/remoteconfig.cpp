// The services settings (assets/services.json) and a remote configuration answer, each read as
// the game reads them. An answer that passes the check must give the ads switch a clear value;
// one that fails must never be cached.
#include <fstream>

#include "fuzz/support/FuzzSupport.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/ServicesSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sc;
    fuzz::QuietLog();
    const auto dir = fuzz::ScratchDir() / "remoteconfig";
    std::filesystem::create_directories(dir);
    fuzz::WriteFile(dir / "services.json", data, size);
    cloud::ServicesSettings settings;
    std::string error;
    if (!cloud::LoadServicesSettings(dir / "services.json", settings, &error) && error.empty())
        fuzz::Fail("settings failed with no message");
    if (!(settings.timeoutSeconds > 0) || settings.batchSize < 1)
        fuzz::Fail("settings out of range");

    // The same bytes as the answer of a local source.
    fuzz::WriteFile(dir / "answer.json", data, size);
    std::filesystem::remove(dir / "state" / "remote_config.json");
    cloud::ServicesSettings s;
    s.remoteConfigUrl = "file:answer.json";
    CloudServices cloud(s, dir, dir / "state");
    cloud.FetchAsync();
    while (cloud.fetching()) {
    }
    auto done = cloud.TakeCompleted();
    const bool cached = std::filesystem::exists(cloud.cachePath());
    if (done && done->origin == CloudServices::kFetched) {
        if (!cached) fuzz::Fail("a fetched answer was not cached");
        if (!CheckRemoteConfig(done->config).empty()) fuzz::Fail("a bad answer was used");
        (void)cloud.GetBool("DisableAds");
    } else if (cached) {
        fuzz::Fail("a refused answer was cached");
    } else if (done && done->origin != CloudServices::kDefaults) {
        fuzz::Fail("no cache, yet not the defaults");
    }
    return 0;
}
