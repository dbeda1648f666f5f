#pragma once
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/cloud/ServicesSettings.h"

namespace sc {

class SaveStore;

// The cloud services the game signs in to and takes its remote configuration from. Sign-in is
// anonymous: an installation id made once and kept in the save store. A fetch runs on a worker
// thread and is taken up on the main thread; the last good fetch is cached in the state folder.
class CloudServices {
  public:
    // Where the values of a completed fetch come from.
    enum Origin { kDefaults = 0, kCached = 1, kFetched = 2 };
    struct Fetch {
        int origin = kDefaults;
        nlohmann::json config = nlohmann::json::object();
        std::string problem;  // why fresh values were not used, for the log
    };

    CloudServices(cloud::ServicesSettings settings, std::filesystem::path assets,
                  std::filesystem::path stateDir);
    ~CloudServices();
    CloudServices(const CloudServices&) = delete;
    CloudServices& operator=(const CloudServices&) = delete;

    bool signedIn() const { return !installationId_.empty(); }
    // Takes the id kept under `key`, or makes and keeps a new random one.
    void SignInAnonymously(SaveStore& store, std::string_view key);
    const std::string& installationId() const { return installationId_; }

    // Starts a fetch unless one is running.
    void FetchAsync();
    // The finished fetch, once (main thread). A fetch whose answer was malformed and found no
    // cache completes with nothing, so a damaged answer can never switch a setting by default.
    std::optional<Fetch> TakeCompleted();
    bool fetching() const;
    // The configuration of the last completed fetch.
    const nlohmann::json& config() const { return config_; }
    bool GetBool(std::string_view key, bool fallback = false) const;

    const cloud::ServicesSettings& settings() const { return settings_; }
    const std::filesystem::path& stateDir() const { return stateDir_; }
    std::filesystem::path cachePath() const { return stateDir_ / "remote_config.json"; }

    // A new random (version 4) UUID.
    static std::string NewUuid();

  private:
    // Origin -1: the fetch ended without values to use.
    Fetch RunFetch() const;
    // The source's answer (or nothing, and why) checked, cached and chosen over the cache.
    Fetch Finish(std::optional<std::string> text, std::string problem) const;
    // The source's text; nothing (and `problem` set) when it could not be read.
    std::optional<std::string> ReadSource(std::string& problem) const;
    std::optional<nlohmann::json> ReadCache() const;
    void WriteCache(const std::string& text) const;

    cloud::ServicesSettings settings_;
    std::filesystem::path assets_;
    std::filesystem::path stateDir_;
    std::string installationId_;
    nlohmann::json config_ = nlohmann::json::object();

    mutable std::mutex mutex_;
    std::thread worker_;
    bool running_ = false;
    std::optional<Fetch> done_;  // set by the worker when a fetch ends
};

// What a remote configuration must look like: an object whose known settings have their kinds.
// Empty when it is fine, else what is wrong.
std::string CheckRemoteConfig(const nlohmann::json& config);

}  // namespace sc
