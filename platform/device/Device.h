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
    // The runtime's platform code: 0 on the desktop (the development platform); 11 is Android, 1 a
    // macOS desktop player. Tests set `platformCode` to play another platform.
    int PlatformCode() const { return platformCode; }
    int platformCode = 0;
    // Whether the machine has a network route other than loopback.
    static bool NetworkReachable();

    // `openForReal` hands addresses to the desktop; off (headless, scripted), they are only
    // recorded.
    explicit Device(bool openForReal = false) : openForReal_(openForReal) {}

    // Opens an http, https or mailto address with the desktop's handler. Other schemes are refused
    // (false).
    bool OpenURL(const std::string& url);
    const std::vector<std::string>& OpenedUrls() const { return opened_; }

  private:
    bool openForReal_;
    std::vector<std::string> opened_;
};

}  // namespace sc
