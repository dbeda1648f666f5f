/*
 * Fetches the remote configuration, keeps a cached copy on disk and gives the installation a
 * random id. A fetch works on a Job from NewJob: ReadSource gets the text, Finish checks it and
 * falls back on the cache, and End publishes the result under the job's mutex. The main thread
 * collects it with TakeCompleted, which puts the values where GetBool reads them.
 * CheckRemoteConfig is applied to fetched and cached values alike.
 */
#include "platform/cloud/CloudServices.h"

#include <algorithm>
#include <fstream>
#include <random>

#include "platform/cloud/Http.h"
#include "platform/cloud/fetch/Job.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/store/SaveFolder.h"
#include "platform/store/SaveStore.h"

namespace sc {

namespace fs = std::filesystem;

// Returns an empty string when the values can be used. DisableAds may be absent, but null or a
// number in its place is refused; other keys pass unchecked.
std::string CheckRemoteConfig(const nlohmann::json& config) {
    if (!config.is_object()) return "expected an object of settings";
    if (auto it = config.find("DisableAds"); it != config.end() && !it->is_boolean())
        return "at /DisableAds: expected true or false";
    return {};
}

CloudServices::CloudServices(cloud::ServicesSettings settings, fs::path assets, fs::path stateDir)
    : settings_(std::move(settings)), assets_(std::move(assets)), stateDir_(std::move(stateDir)) {}

// Cancels the fetch and waits at most kExitWait for it to end, so a slow request does not hold up
// the exit for longer.
CloudServices::~CloudServices() {
    if (job_) job_->cancel.Cancel();
    if (!worker_.joinable()) return;
    std::unique_lock lock(job_->mutex);
    if (job_->ended.wait_for(lock, kExitWait, [&] { return !job_->running; })) {
        lock.unlock();
        worker_.join();
    } else {
        // It holds its own share of the job and touches nothing else.
        worker_.detach();
    }
}

std::string CloudServices::NewUuid() {
    std::random_device rd;
    // Uses unsigned because the standard does not allow a char type here.
    std::uniform_int_distribution<unsigned> byte(0, 255);
    unsigned char b[16];
    for (auto& x : b) x = static_cast<unsigned char>(byte(rd));
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += hex[b[i] >> 4];
        s += hex[b[i] & 15];
    }
    return s;
}

// A stored id that passes the check is kept, so it stays the same from one run to the next. An
// empty text fails the length test and gets a new id.
void CloudServices::SignInAnonymously(SaveStore& store, std::string_view key) {
    std::string id = store.ReadText(key);
    // Anything but a UUID (edited or damaged) is replaced, so events never carry odd text.
    bool valid = id.size() == 36 && id.find_first_not_of("0123456789abcdef-") == std::string::npos;
    if (!valid) {
        id = NewUuid();
        store.WriteText(key, id);
    }
    installationId_ = id;
}

bool CloudServices::fetching() const {
    if (!job_) return false;
    std::lock_guard lock(job_->mutex);
    return job_->running;
}

// The job gets copies, so the worker need not read this object, which may be gone while a detached
// worker still runs.
std::shared_ptr<CloudServices::Job> CloudServices::NewJob() const {
    auto job = std::make_shared<Job>();
    job->settings = settings_;
    job->assets = assets_;
    job->stateDir = stateDir_;
    return job;
}

// Hands out each result once, because the swap leaves the job's slot empty. A refused
// configuration returns nothing and leaves config_ as it was; a cached or default one is taken
// over, with the reason logged.
std::optional<CloudServices::Fetch> CloudServices::TakeCompleted() {
    if (!job_) return std::nullopt;
    std::optional<Fetch> done;
    {
        std::lock_guard lock(job_->mutex);
        done.swap(job_->done);
    }
    if (!done) return std::nullopt;
    if (!done->cacheProblem.empty())
        Log::Warning("remote configuration cache: " + done->cacheProblem);
    if (done->origin < 0) {
        Log::Error("remote configuration refused: " + done->problem + "; no cached values");
        return std::nullopt;
    }
    if (!done->problem.empty()) Log::Warning("remote configuration not fetched: " + done->problem);
    config_ = done->config;
    return done;
}

// A missing key or a value of another type gives the fallback.
bool CloudServices::GetBool(std::string_view key, bool fallback) const {
    auto it = config_.find(key);
    return it != config_.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::optional<std::string> CloudServices::Job::ReadSource(std::string& problem) {
    const std::string& url = settings.remoteConfigUrl;
    if (url.rfind("file:", 0) == 0) {
        fs::path name = url.substr(5);
        // file:a/b.json is read below the assets folder; file:../b.json is refused, as are empty
        // and absolute names.
        bool safe =
            !name.empty() && name.is_relative() &&
            std::none_of(name.begin(), name.end(), [](const fs::path& p) { return p == ".."; });
        if (!safe) {
            problem = "the address \"" + url + "\" leaves the assets folder";
            return std::nullopt;
        }
        std::ifstream in(assets / name, std::ios::binary);
        if (!in) {
            problem = "cannot read " + (assets / name).string();
            return std::nullopt;
        }
        // Asks for one byte over the limit, so a file that is too long is noticed without reading
        // all of it.
        std::string text(kMaxAnswerBytes + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxAnswerBytes) {
            problem =
                url + ": the answer is longer than " + std::to_string(kMaxAnswerBytes) + " bytes";
            return std::nullopt;
        }
        return text;
    }
    cloud::HttpResponse r = cloud::HttpGet(url, {.timeoutSeconds = settings.timeoutSeconds,
                                                 .maxAnswerBytes = kMaxAnswerBytes,
                                                 .cancel = &cancel});
    if (!r.ok()) {
        problem = url + ": " + r.error;
        return std::nullopt;
    }
    return r.body;
}

std::optional<nlohmann::json> CloudServices::Job::ReadCache(std::string& problem) const {
    std::string why;
    std::optional<std::string> text =
        savefolder::Read(stateDir, "remote_config.json", kMaxAnswerBytes, &why);
    if (!text) {
        if (!why.empty()) problem = why + "; not used";
        return std::nullopt;
    }
    try {
        nlohmann::json j = ParseJson(*text);
        // Checked again on reading, since the file may have changed on disk after it was written.
        if (CheckRemoteConfig(j).empty()) return j;
    } catch (const nlohmann::json::exception&) {
    }
    return std::nullopt;  // a damaged cache is as good as none
}

CloudServices::Fetch CloudServices::Job::Run() {
    std::string problem;
    std::optional<std::string> text = ReadSource(problem);
    return Finish(std::move(text), std::move(problem));
}

// done and running change under one lock, so whoever sees fetching() turn false finds the result
// ready. The notification wakes a destructor that is waiting.
void CloudServices::Job::End(Fetch result) {
    std::lock_guard lock(mutex);
    done = std::move(result);
    running = false;
    ended.notify_all();
}

// Good text is cached and returned at once; in other cases the cache is tried. If that gives
// nothing either, text that arrived but was refused ends as -1, while a failed fetch ends as
// kDefaults.
CloudServices::Fetch CloudServices::Job::Finish(std::optional<std::string> text,
                                                std::string problem) {
    Fetch f;
    f.problem = std::move(problem);
    bool malformed = false;
    if (text) {
        try {
            nlohmann::json j = ParseJson(*text);
            if (std::string why = CheckRemoteConfig(j); why.empty()) {
                std::error_code ec;
                fs::create_directories(stateDir, ec);
                std::string cacheWhy;
                if (!savefolder::Replace(stateDir, "remote_config.json", j.dump(), &cacheWhy))
                    f.cacheProblem = cacheWhy + "; the fetched values are used this run only";
                f.origin = kFetched;
                f.config = std::move(j);
                return f;
            } else {
                f.problem = settings.remoteConfigUrl + ": " + why;
            }
        } catch (const nlohmann::json::parse_error& e) {
            // parse_error is a kind of json::exception, so this handler has to stand before the
            // general one.
            f.problem =
                settings.remoteConfigUrl + ": not JSON (byte " + std::to_string(e.byte) + ")";
        } catch (const nlohmann::json::exception& e) {  // a number beyond a double, ...
            f.problem =
                settings.remoteConfigUrl + ": not JSON the game can read (" + e.what() + ")";
        }
        malformed = true;
    }
    if (auto cached = ReadCache(f.cacheProblem)) {
        f.origin = kCached;
        f.config = std::move(*cached);
        return f;
    }
    f.origin = malformed ? -1 : kDefaults;
    return f;
}

}  // namespace sc
