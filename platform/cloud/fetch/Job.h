#pragma once
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/cloud/CloudServices.h"
#include "platform/cloud/Http.h"

namespace sc {

// What a fetch needs, shared by the game and its worker thread (in the browser, its fetch's
// answer).
struct CloudServices::Job {
    cloud::ServicesSettings settings;
    std::filesystem::path assets, stateDir;
    cloud::HttpCancel cancel;
    std::mutex mutex;
    std::condition_variable ended;
    bool running = true;        // under mutex
    std::optional<Fetch> done;  // under mutex: set when the fetch ends

    // The whole fetch, waiting for the source (the desktop's worker; the page's own files).
    Fetch Run();
    // The source's text (or nothing, and why) checked, cached and chosen over the cache.
    Fetch Finish(std::optional<std::string> text, std::string problem);
    // Hands the result to the game's next TakeCompleted.
    void End(Fetch result);
    // The source's text; nothing (and `problem` set) when it could not be read.
    std::optional<std::string> ReadSource(std::string& problem);
    std::optional<nlohmann::json> ReadCache(std::string& problem) const;
};

}  // namespace sc
