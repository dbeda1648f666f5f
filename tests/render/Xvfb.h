/*
 * Settles once per process whether there is a display, and keeps the answer for later callers. The
 * constructor accepts the DISPLAY it finds or tries free numbers until a server's socket appears,
 * then sets DISPLAY so that windows opened afterwards use it. Callers go through Shared() and
 * check ok() first; reason() has text only when that is false.
 */
#pragma once
// A virtual X display for window tests: the one in DISPLAY if set, else an Xvfb started for this
// test process and stopped at its end. Tests skip with the reason when neither is possible.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

extern char** environ;

namespace sc::test {

class Xvfb {
  public:
    static Xvfb& Shared() {
        static Xvfb x;
        return x;
    }
    bool ok() const { return ok_; }
    const std::string& reason() const { return reason_; }
    ~Xvfb() {
        // pid_ is above 0 only for a server started here, so a display taken from the environment
        // is left running.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

  private:
    Xvfb() {
        // A DISPLAY that is set but empty counts as unset.
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            ok_ = true;
            return;
        }
        // The process id spreads the starting number over 90 to 139, so parallel test runs seldom
        // collide: pid 1234 starts at 124.
        for (int n = 90 + ::getpid() % 50; n < 200; ++n) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            std::string display = ":" + std::to_string(n);
            std::string prog = "Xvfb", screen = "-screen", geometry = "0", size = "1280x720x24",
                        nolisten = "-nolisten", tcp = "tcp";
            char* argv[] = {prog.data(), display.data(),  screen.data(), geometry.data(),
                            size.data(), nolisten.data(), tcp.data(),    nullptr};
            posix_spawn_file_actions_t fa;
            posix_spawn_file_actions_init(&fa);
            posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", 0, 0);
            int rc = posix_spawnp(&pid_, "Xvfb", &fa, nullptr, argv, environ);
            posix_spawn_file_actions_destroy(&fa);
            if (rc != 0) {
                reason_ = "Xvfb is not installed";
                pid_ = -1;
                return;
            }
            // Waits at most 100 times 50 ms, about 5 seconds, before moving on to the next number.
            for (int i = 0; i < 100; ++i) {
                if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                    ::setenv("DISPLAY", display.c_str(), 1);
                    ok_ = true;
                    return;
                }
                if (::waitpid(pid_, nullptr, WNOHANG) == pid_) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            // Keeps the destructor from signalling a child that has already ended.
            pid_ = -1;
        }
        reason_ = "Xvfb could not start a display";
    }
    bool ok_ = false;
    std::string reason_;
    pid_t pid_ = -1;
};

}  // namespace sc::test
