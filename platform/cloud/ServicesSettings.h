#pragma once
#include <filesystem>
#include <string>

namespace sc::cloud {

// assets/services.json: where the remote configuration comes from and where analytics go.
struct ServicesSettings {
    // "https://...", "http://..." or "file:NAME" (a file under assets/, no "..", not absolute).
    std::string remoteConfigUrl = "file:remote_config.json";
    // Empty: events are only appended to the state folder's events.jsonl.
    std::string analyticsCollector;
    double timeoutSeconds = 5;
    int batchSize = 50;
};

// A missing file gives the defaults; a bad one is an error naming the file and the place.
bool LoadServicesSettings(const std::filesystem::path& file, ServicesSettings& out,
                          std::string* error);

}  // namespace sc::cloud
