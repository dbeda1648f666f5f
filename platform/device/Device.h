#pragma once
#include <optional>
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
    // Whether the screen takes touches (the on-screen driving controls come on).
    bool touchScreen = false;
    // What this system is: 0 and no touch on the desktop; in a browser, the code of the system it
    // runs on (11 Android, 8 iPhone and iPad, 17 others) and whether its screen takes touches.
    static int SystemPlatformCode();
    static bool SystemTouchScreen();
    // Whether the machine has a network route other than loopback.
    static bool NetworkReachable();
    // What the game is told about the network: the machine's answer, or a fixed one (headless
    // runs are online unless a script says otherwise, so they do not depend on the machine).
    bool networkReachable() const { return network_ ? *network_ : NetworkReachable(); }
    void SetNetwork(std::optional<bool> reachable) { network_ = reachable; }

    // `openForReal` hands addresses to the desktop; off (headless, scripted), they are only
    // recorded.
    explicit Device(bool openForReal = false) : openForReal_(openForReal) {}

    // The wall clock, in Unix seconds: the machine's, or one set by a script or test that runs on
    // from the time it was set.
    double Now() const;
    void SetClock(double unixSeconds);
    void AdvanceClock(double seconds) { offset_ += seconds; }
    void UseMachineClock() { offset_ = 0; }

    // Opens an http, https or mailto address with the desktop's handler. Other schemes are refused
    // (false).
    bool OpenURL(const std::string& url);
    const std::vector<std::string>& OpenedUrls() const { return opened_; }

  private:
    bool openForReal_;
    std::optional<bool> network_;
    double offset_ = 0;  // added to the machine's clock
    std::vector<std::string> opened_;
};

}  // namespace sc
