#pragma once
// A real, small file system for a test: a tmpfs of a given size, mounted in a child process's own
// mount namespace (so it vanishes with the child and nothing else sees it). Needs root or
// unprivileged user namespaces; where neither is allowed the test is skipped.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace sc::test {

// What OnSmallDisk returns when no file system could be mounted.
constexpr int kNoSmallDisk = 77;

namespace detail {
inline bool WriteProc(const char* file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    return static_cast<bool>(out.flush());
}
// Enters a mount namespace of its own: as root directly, else as root of a new user namespace.
inline bool OwnMounts() {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWNS) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        WriteProc("/proc/self/setgroups", "deny");
        if (!WriteProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}
}  // namespace detail

// Runs `body` in a child process with a `size` tmpfs ("1m", "200k") mounted at `dir`, and
// returns its exit status (-1 if it did not exit normally, kNoSmallDisk if nothing was mounted).
inline int OnSmallDisk(const std::filesystem::path& dir, const std::string& size,
                       const std::function<int()>& body) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!detail::OwnMounts() ||
            mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
            _exit(kNoSmallDisk);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Fills what is left of the disk under `dir` with one file; true when the disk is then full.
inline bool FillDisk(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    char block[4096] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    while (write(fd, block, 1) > 0) {
    }
    close(fd);
    return true;
}

}  // namespace sc::test
