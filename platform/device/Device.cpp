#include "platform/device/Device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "BuildInfo.h"
#include "platform/core/Log.h"

extern char** environ;

namespace sc {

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
    return 0;
}
bool Device::SystemTouchScreen() {
    return false;
}

bool Device::NetworkReachable() {
    // A default route in the kernel's table means some interface can reach beyond this machine.
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // header
    while (std::getline(routes, line)) {
        std::istringstream in(line);
        std::string iface, dest;
        in >> iface >> dest;
        if (dest == "00000000" && iface != "lo") return true;
    }
    return false;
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
    // No shell: the address is one argument of xdg-open, whatever characters it holds.
    pid_t pid = 0;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("cannot start xdg-open to open " + url);
        return false;
    }
    // xdg-open hands the address over and exits, in its own time: a thread of its own waits for it,
    // so the frame never blocks and no finished child is left behind unreaped.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace sc
