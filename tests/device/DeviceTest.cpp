/*
 * Checks that Device::OpenURL leaves no zombie processes behind. A fake xdg-open that exits at
 * once is put first on PATH, three addresses are opened, and Zombies scans /proc until no ended
 * child is left or the time runs out.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace sc {
namespace {

namespace fs = std::filesystem;

// This process's children that have ended and were never waited for.
std::vector<std::string> Zombies() {
    std::vector<std::string> out;
    // The kernel lists children under the thread that started them, so every thread's list is
    // read.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        for (std::string pid; children >> pid;) {
            // A child reaped since the listing has no stat file; the line stays empty and is
            // skipped.
            std::ifstream stat("/proc/" + pid + "/stat");
            std::string line;
            std::getline(stat, line);
            // The state follows the command name, which is in parentheses.
            const size_t close = line.rfind(')');
            // In "12 (sh) Z" the parenthesis is at 6 and the state at 8.
            if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z')
                out.push_back(pid);
        }
    }
    return out;
}

TEST(DeviceOpenUrl, EveryHandlerStartedIsReaped) {
    const fs::path bin = fs::temp_directory_path() / ("fake-open-" + std::to_string(getpid()));
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 0\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);

    Device device(true);
    for (const char* url : {"https://example.com/a", "mailto:a@b.c", "http://example.com/b"})
        EXPECT_TRUE(device.OpenURL(url)) << url;
    // Handlers end in their own time, hence polling with a limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Zombies().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Zombies().empty()) << Zombies().size() << " handlers left unreaped";

    setenv("PATH", path.c_str(), 1);
    fs::remove_all(bin);
}

}  // namespace
}  // namespace sc
