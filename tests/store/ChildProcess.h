#pragma once
// Child processes for tests that need their own (a kill, another user, a file-size limit).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace sc::test {

// Runs `body` in a child process and returns its exit status (-1 if it did not exit normally).
inline int RunInChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `body` in a child process as an ordinary user (as root, permissions would not apply) and
// returns its exit status.
inline int RunAsUser(const std::function<int()>& body) {
    return RunInChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 90;
        return body();
    });
}

// Gives the test's folders (and what links in them point to) to the user RunAsUser runs as.
inline void GiveAway(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    if (geteuid() != 0) return;
    for (fs::path p = dir; p.has_relative_path(); p = p.parent_path()) {
        if (p == fs::path(testing::TempDir()).parent_path() || p == "/tmp") break;
        EXPECT_EQ(chown(p.c_str(), 65534, 65534), 0) << p;
    }
    for (const auto& e : fs::recursive_directory_iterator(dir))
        EXPECT_EQ(chown(e.path().c_str(), 65534, 65534), 0) << e.path();
}

}  // namespace sc::test
