#include "platform/cloud/CloudServices.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/cloud/Http.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"

namespace sc {

namespace fs = std::filesystem;

std::string CheckRemoteConfig(const nlohmann::json& config) {
    if (!config.is_object()) return "expected an object of settings";
    if (auto it = config.find("DisableAds"); it != config.end() && !it->is_boolean())
        return "at /DisableAds: expected true or false";
    return {};
}

CloudServices::CloudServices(cloud::ServicesSettings settings, fs::path assets, fs::path stateDir)
    : settings_(std::move(settings)), assets_(std::move(assets)), stateDir_(std::move(stateDir)) {}

CloudServices::~CloudServices() {
    if (worker_.joinable()) worker_.join();
}

std::string CloudServices::NewUuid() {
    std::random_device rd;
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
    std::lock_guard lock(mutex_);
    return running_;
}

std::optional<CloudServices::Fetch> CloudServices::TakeCompleted() {
    std::optional<Fetch> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(done_);
    }
    if (!done) return std::nullopt;
    if (done->origin < 0) {
        Log::Error("remote configuration refused: " + done->problem + "; no cached values");
        return std::nullopt;
    }
    if (!done->problem.empty()) Log::Warning("remote configuration not fetched: " + done->problem);
    config_ = done->config;
    return done;
}

bool CloudServices::GetBool(std::string_view key, bool fallback) const {
    auto it = config_.find(key);
    return it != config_.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::optional<std::string> CloudServices::ReadSource(std::string& problem) const {
    const std::string& url = settings_.remoteConfigUrl;
    if (url.rfind("file:", 0) == 0) {
        fs::path name = url.substr(5);
        bool safe =
            !name.empty() && name.is_relative() &&
            std::none_of(name.begin(), name.end(), [](const fs::path& p) { return p == ".."; });
        if (!safe) {
            problem = "the address \"" + url + "\" leaves the assets folder";
            return std::nullopt;
        }
        std::ifstream in(assets_ / name, std::ios::binary);
        if (!in) {
            problem = "cannot read " + (assets_ / name).string();
            return std::nullopt;
        }
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    cloud::HttpResponse r = cloud::HttpGet(url, settings_.timeoutSeconds);
    if (!r.ok()) {
        problem = url + ": " + r.error;
        return std::nullopt;
    }
    return r.body;
}

std::optional<nlohmann::json> CloudServices::ReadCache() const {
    std::ifstream in(cachePath(), std::ios::binary);
    if (!in) return std::nullopt;
    try {
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json j = ParseJson(text.str());
        if (CheckRemoteConfig(j).empty()) return j;
    } catch (const nlohmann::json::exception&) {
    }
    return std::nullopt;  // a damaged cache is as good as none
}

void CloudServices::WriteCache(const std::string& text) const {
    std::error_code ec;
    fs::create_directories(stateDir_, ec);
    fs::path tmp = cachePath();
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return;
    }
    fs::rename(tmp, cachePath(), ec);  // whole or not at all
}

CloudServices::Fetch CloudServices::RunFetch() const {
    std::string problem;
    std::optional<std::string> text = ReadSource(problem);
    return Finish(std::move(text), std::move(problem));
}

CloudServices::Fetch CloudServices::Finish(std::optional<std::string> text,
                                           std::string problem) const {
    Fetch f;
    f.problem = std::move(problem);
    bool malformed = false;
    if (text) {
        try {
            nlohmann::json j = ParseJson(*text);
            if (std::string why = CheckRemoteConfig(j); why.empty()) {
                WriteCache(j.dump());
                f.origin = kFetched;
                f.config = std::move(j);
                return f;
            } else {
                f.problem = settings_.remoteConfigUrl + ": " + why;
            }
        } catch (const nlohmann::json::parse_error& e) {
            f.problem =
                settings_.remoteConfigUrl + ": not JSON (byte " + std::to_string(e.byte) + ")";
        } catch (const nlohmann::json::exception& e) {  // a number beyond a double, ...
            f.problem =
                settings_.remoteConfigUrl + ": not JSON the game can read (" + e.what() + ")";
        }
        malformed = true;
    }
    if (auto cached = ReadCache()) {
        f.origin = kCached;
        f.config = std::move(*cached);
        return f;
    }
    f.origin = malformed ? -1 : kDefaults;
    return f;
}

}  // namespace sc
