#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace sc {

// How the local ads provider behaves: read from assets/ads.json. Every value has a default, so a
// file may give only what it changes.
struct AdsSettings {
    struct Kind {
        float loadSeconds = 2.0f;  // real time from a load request to a filled (or failed) ad
        float fillRate = 1.0f;     // share of loads that come back with an ad, 0 to 1
        float showSeconds =
            5.0f;  // countdown on screen; for rewarded ads, the time to earn the reward
    };
    Kind interstitial;
    Kind rewarded{3.0f, 1.0f, 15.0f};
    Kind appOpen{1.0f, 1.0f, 3.0f};
    // Real seconds from the close of one full-screen ad until the next may show; 0 turns the cap
    // off.
    float frequencyCapSeconds = 60.0f;
    float retrySeconds = 5.0f;  // after a load that came back empty
    float closeSeconds =
        4.0f;  // after its countdown an ad the player leaves alone closes by itself
    float bannerRefreshSeconds = 30.0f;
    std::vector<std::string> houseMessages{"Stunt City: new cars in the garage"};
};

// Reads `file` into `out`; false with "FILE: at /where: what" when it is unreadable or malformed,
// and `out` is then left as it was.
bool LoadAdsSettings(const std::filesystem::path& file, AdsSettings& out, std::string& error);

}  // namespace sc
