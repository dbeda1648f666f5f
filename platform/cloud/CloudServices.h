#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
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
// thread (in the browser, as its asynchronous fetch on the page's thread) and is taken up on the
// main thread; the last good fetch is cached in the state folder.
// A fetch ends by `timeoutSeconds` however the source answers, and an answer over
// kMaxAnswerBytes is refused; either way the cache is used.
class CloudServices {
  public:
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;
    // The longest an exit waits for a fetch in flight: it is cancelled, and a worker that does not
    // end in time (a name lookup that hangs) is left to end by itself. Half a second each, so the
    // fetch and the analytics sender together keep an exit within a second.
    static constexpr std::chrono::milliseconds kExitWait{500};

    // Where the values of a completed fetch come from.
    enum Origin { kDefaults = 0, kCached = 1, kFetched = 2 };
    struct Fetch {
        int origin = kDefaults;
        nlohmann::json config = nlohmann::json::object();
        std::string problem;       // why fresh values were not used, for the log
        std::string cacheProblem;  // why the cache could not be read or written, for the log
    };

    CloudServices(cloud::ServicesSettings settings, std::filesystem::path assets,
                  std::filesystem::path stateDir);
    ~CloudServices();  // cancels a fetch in flight and waits at most kExitWait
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
    struct Job;  // platform/cloud/fetch/Job.h
    std::shared_ptr<Job> NewJob() const;

    cloud::ServicesSettings settings_;
    std::filesystem::path assets_;
    std::filesystem::path stateDir_;
    std::string installationId_;
    nlohmann::json config_ = nlohmann::json::object();

    // The fetch in flight or last finished, shared with the worker so that a worker stuck in the
    // network can be left behind at exit.
    std::shared_ptr<Job> job_;
    std::thread worker_;
};

// What a remote configuration must look like: an object whose known settings have their kinds.
// Empty when it is fine, else what is wrong.
std::string CheckRemoteConfig(const nlohmann::json& config);

}  // namespace sc
