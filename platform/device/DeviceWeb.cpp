// The application facts and system requests in the browser: the platform code of the system the
// browser runs on, its online state, and addresses opened in a new tab.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "BuildInfo.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace sc {

namespace {

// The runtime's codes: 11 Android, 8 iPhone and iPad, 17 any other browser.
// clang-format off
EM_JS(int, JsPlatformCode, (), {
    var ua = navigator.userAgent || "";
    if (/Android/i.test(ua)) return 11;
    // iPadOS reports itself as a Mac with a touch screen.
    if (/iPhone|iPad|iPod/.test(ua) || (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1)) return 8;
    return 17;
});
// clang-format on

// clang-format off
EM_JS(int, JsTouchScreen, (), {
    return (navigator.maxTouchPoints || 0) > 0 || ("ontouchstart" in window) ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(int, JsOnline, (), { return navigator.onLine ? 1 : 0; });
// clang-format on

// Inside the player's tap (the page runs a game frame in the gesture's handler), so a popup
// blocker lets it through; "noopener" keeps the new page from reaching this one.
// clang-format off
EM_JS(int, JsOpen, (const char* url), {
    var w = window.open(UTF8ToString(url), "_blank", "noopener");
    return w || !UTF8ToString(url).toLowerCase().startsWith("http") ? 1 : 0;
});
// clang-format on

}  // namespace

std::string Device::Version() {
    return build::kVersion;
}
std::string Device::ProductName() {
    return build::kProductName;
}
std::string Device::CompanyName() {
    return build::kCompanyName;
}

int Device::SystemPlatformCode() {
    return JsPlatformCode();
}
bool Device::SystemTouchScreen() {
    return JsTouchScreen() != 0;
}

bool Device::NetworkReachable() {
    return JsOnline() != 0;
}

double Device::Now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count() + offset_;
}

void Device::SetClock(double unixSeconds) {
    offset_ = 0;
    offset_ = unixSeconds - Now();
}

bool Device::OpenURL(const std::string& url) {
    std::string lower = url.substr(0, std::min<size_t>(url.size(), 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    bool allowed = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 ||
                   lower.rfind("mailto:", 0) == 0;
    bool clean =
        std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (!allowed || !clean) {
        Log::Warning("refused to open \"" + url +
                     "\": only http, https and mailto addresses are opened");
        return false;
    }
    opened_.push_back(url);
    Log::Info("open url: " + url);
    if (!openForReal_) return true;
    if (JsOpen(url.c_str()) == 0) {
        Log::Warning("the browser did not open " + url + " (a popup blocker?)");
        return false;
    }
    return true;
}

}  // namespace sc
