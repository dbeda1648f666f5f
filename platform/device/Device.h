#pragma once
#include <string>
#include <vector>

namespace sc {

// Facts about the application and the machine, and the few things it asks of the system.
class Device {
  public:
    static std::string Version();
    static std::string ProductName();
    static std::string CompanyName();
    // 0 on the desktop (the development platform code).
    static int PlatformCode() { return 0; }
    // Whether the machine has a network route other than loopback.
    static bool NetworkReachable();

    // Opens an http, https or mailto address with the desktop's handler. Other schemes are refused
    // (false). With real opening off (headless), the address is only recorded.
    static bool OpenURL(const std::string& url);
    static void SetOpenUrlsForReal(bool real);
    static const std::vector<std::string>& OpenedUrls();
};

}  // namespace sc
