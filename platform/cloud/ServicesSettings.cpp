/*
 * Reads the service settings from a JSON object into a local struct and hands it over only once
 * every member has passed its check, so a refused file leaves the caller's settings as they were.
 * Members left out keep the struct's defaults, and unknown ones are refused with their place in
 * the file.
 */
#include "platform/cloud/ServicesSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Json.h"

namespace sc::cloud {

bool LoadServicesSettings(const std::filesystem::path& file, ServicesSettings& out,
                          std::string* error) {
    auto fail = [&](const std::string& where, const std::string& what) {
        if (error) *error = file.string() + ": at " + where + ": " + what;
        return false;
    };
    std::ifstream in(file);
    // A file that cannot be opened for whatever reason succeeds here with `out` untouched, so the
    // caller has to pass in a struct that already holds the defaults.
    if (!in) return true;
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j;
    try {
        j = ParseJson(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        return fail("byte " + std::to_string(e.byte), "not JSON");
    } catch (const nlohmann::json::exception& e) {  // a number beyond a double, ...
        return fail("/", std::string("not JSON the game can read: ") + e.what());
    }
    if (!j.is_object()) return fail("/", "expected an object");
    ServicesSettings s;
    for (auto& [key, v] : j.items()) {
        std::string at = "/" + key;
        if (key == "remoteConfigUrl" || key == "analyticsCollector") {
            if (!v.is_string()) return fail(at, "expected a text");
            (key == "remoteConfigUrl" ? s.remoteConfigUrl : s.analyticsCollector) = v;
        } else if (key == "timeoutSeconds") {
            if (!v.is_number() || v.get<double>() <= 0 || v.get<double>() > 60)
                return fail(at, "expected a number of seconds above 0, at most 60");
            s.timeoutSeconds = v;
        } else if (key == "batchSize") {
            // The type is tested first because get throws on a text, and that would escape the try
            // above. A value of 50.0 is refused too, since the parser holds it as a floating
            // number.
            if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 1000)
                return fail(at, "expected a whole number from 1 to 1000");
            s.batchSize = v.get<int>();
        } else {
            return fail(at, "unknown setting");
        }
    }
    out = s;
    return true;
}

}  // namespace sc::cloud
