/*
 * Turns an ads settings file into an AdsSettings value, or into one error line that names the file
 * and the spot. LoadAdsSettings parses the text, then walks the top-level keys and has a Reader
 * check each setting's type and range before it is stored in a local AdsSettings. Unknown keys are
 * errors, and the first failure stops the walk. The caller's settings are replaced only once the
 * whole file has passed.
 */
#include "platform/ads/AdsSettings.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Json.h"

namespace sc {

namespace {

using json = nlohmann::json;

struct Reader {
    std::string error;
    bool Fail(const std::string& where, const std::string& what) {
        // Only the first failure is kept. The result is false either way, so a check can report
        // and give up in one return statement.
        if (error.empty()) error = "at " + where + ": " + what;
        return false;
    }
    bool Number(const json& j, const std::string& where, float lo, float hi, float& out) {
        if (!j.is_number()) return Fail(where, "expected a number, got " + j.dump());
        double v = j.get<double>();
        // Both ends are allowed: a fillRate of 0 or 1 passes, while 1.5 under "rewarded" fails
        // with "at /rewarded/fillRate: expected a number from 0 to 1, got 1.5".
        if (v < lo || v > hi) {
            std::ostringstream s;
            s << "expected a number from " << lo << " to " << hi << ", got " << j.dump();
            return Fail(where, s.str());
        }
        out = static_cast<float>(v);
        return true;
    }
    bool Kind(const json& j, const std::string& where, AdsSettings::Kind& k) {
        if (!j.is_object())
            return Fail(where, "expected {\"loadSeconds\", \"fillRate\", \"showSeconds\"}");
        for (auto& [key, v] : j.items()) {
            std::string at = where + "/" + key;
            if (key == "loadSeconds") {
                if (!Number(v, at, 0, 3600, k.loadSeconds)) return false;
            } else if (key == "fillRate") {
                if (!Number(v, at, 0, 1, k.fillRate)) return false;
            } else if (key == "showSeconds") {
                if (!Number(v, at, 0, 3600, k.showSeconds)) return false;
            } else {
                return Fail(at, "unknown key \"" + key +
                                    "\" (expected loadSeconds, fillRate or showSeconds)");
            }
        }
        return true;
    }
};

}  // namespace

bool LoadAdsSettings(const std::filesystem::path& file, AdsSettings& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot open the ads settings";
        return false;
    }
    json j;
    try {
        j = ParseJson(std::string(std::istreambuf_iterator<char>(in), {}));
    } catch (const json::exception& e) {
        error = file.string() + ": invalid JSON: " + e.what();
        return false;
    }
    // Starts from the built-in defaults, not from what `out` holds, so a key the file leaves out
    // goes back to its default.
    AdsSettings s;
    Reader r;
    if (!j.is_object()) {
        r.Fail("/", "expected an object");
    } else {
        for (auto& [key, v] : j.items()) {
            std::string at = "/" + key;
            bool ok = true;
            // This key may hold any value and is skipped, as JSON has no comments of its own.
            if (key == "comment") {
            } else if (key == "interstitial") {
                ok = r.Kind(v, at, s.interstitial);
            } else if (key == "rewarded") {
                ok = r.Kind(v, at, s.rewarded);
            } else if (key == "appOpen") {
                ok = r.Kind(v, at, s.appOpen);
            } else if (key == "frequencyCapSeconds") {
                ok = r.Number(v, at, 0, 86400, s.frequencyCapSeconds);
            } else if (key == "retrySeconds") {
                ok = r.Number(v, at, 0, 3600, s.retrySeconds);
            } else if (key == "closeSeconds") {
                ok = r.Number(v, at, 0, 3600, s.closeSeconds);
            } else if (key == "bannerRefreshSeconds") {
                // The least value is 1, not 0, because BannerAd divides by it to pick a message.
                ok = r.Number(v, at, 1, 3600, s.bannerRefreshSeconds);
            } else if (key == "houseMessages") {
                if (!v.is_array() || v.empty()) {
                    ok = r.Fail(at, "expected a non-empty list of texts");
                } else {
                    // The file's list replaces the default message instead of adding to it. A list
                    // of "a" and 5 fails at /houseMessages/1.
                    s.houseMessages.clear();
                    for (size_t i = 0; ok && i < v.size(); ++i) {
                        if (!v[i].is_string())
                            ok = r.Fail(at + "/" + std::to_string(i), "expected a text");
                        else
                            s.houseMessages.push_back(v[i].get<std::string>());
                    }
                }
            } else {
                ok = r.Fail(at, "unknown key \"" + key + "\"");
            }
            if (!ok) break;
        }
    }
    if (!r.error.empty()) {
        error = file.string() + ": " + r.error;
        return false;
    }
    out = std::move(s);
    return true;
}

}  // namespace sc
