/*
 * Reads and replaces files by name relative to an open folder descriptor, turning away entries
 * that are not regular files. Open and Replace first get that descriptor from OpenFolder and do
 * their entry lookups through it, while Read gets its file from Open. Kind supplies the wording
 * whenever an entry has the wrong type. Failures travel back through `why`, which Open and Replace
 * clear first, so a failed Open or Read with an empty `why` means the file is missing.
 */
#include "platform/store/SaveFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sc::savefolder {
namespace {

namespace fs = std::filesystem;

std::string SystemError(int err) {
    return std::generic_category().message(err);
}

// What an entry is when it is not a regular file; empty when it is one.
std::string Kind(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return {};
    // Matches only when `st` came from a call that does not follow links, as in EntryRefusal and
    // Refusal; fstat on an open descriptor describes the opened file.
    if (S_ISLNK(st.st_mode))
        return "is a symbolic link (the game never follows links in its save folder; remove it)";
    if (S_ISDIR(st.st_mode)) return "is a directory, not a file";
    if (S_ISFIFO(st.st_mode)) return "is a named pipe, not a file";
    if (S_ISSOCK(st.st_mode)) return "is a socket, not a file";
    return "is a device, not a file";
}

// Why the entry `name` of the open folder is unusable; empty when it is a regular file or absent.
std::string EntryRefusal(int dir, const std::string& name) {
    struct stat st {};
    // A failed lookup also gives an empty answer, so Open falls back to the error of its own
    // openat.
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return Kind(st);
}

Fd OpenFolder(const fs::path& dir, std::string* why) {
    Fd fd(open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) *why = dir.string() + ": cannot open the folder (" + SystemError(errno) + ")";
    return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take only part: if 4096 of 10000 bytes go out, the next pass offers the
        // remaining 5904.
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

Fd::~Fd() {
    if (fd_ >= 0) close(fd_);
}

Fd& Fd::operator=(Fd&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its stale number.
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.release();
    }
    return *this;
}

std::string Refusal(const fs::path& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return {};
    const std::string kind = Kind(st);
    return kind.empty() ? kind : path.string() + " " + kind;
}

Fd Open(const fs::path& dir, std::string_view name, int flags, std::string* why) {
    why->clear();
    Fd folder = OpenFolder(dir, why);
    if (!folder) return {};
    const std::string entry(name);
    const fs::path shown = dir / entry;
    // O_NONBLOCK: opening a FIFO would otherwise wait for its other end.
    Fd fd(openat(folder.get(), entry.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (!fd) {
        // Saved now because the lookup in EntryRefusal may overwrite errno.
        const int err = errno;
        if (err == ENOENT && (flags & O_CREAT) == 0) return {};
        const std::string kind = EntryRefusal(folder.get(), entry);
        *why = shown.string() + " " +
               (kind.empty() ? "cannot be opened (" + SystemError(err) + ")" : kind);
        return {};
    }
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) {
        *why = shown.string() + " cannot be opened (" + SystemError(errno) + ")";
        return {};
    }
    // Some wrong types open without error, such as a directory with O_RDONLY. Checking the
    // descriptor rather than the name judges exactly what was opened.
    if (!S_ISREG(st.st_mode)) {
        *why = shown.string() + " " + Kind(st);
        return {};
    }
    // Reads and writes of a regular file block as usual.
    fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::optional<std::string> Read(const fs::path& dir, std::string_view name, size_t maxBytes,
                                std::string* why) {
    Fd fd = Open(dir, name, O_RDONLY, why);
    if (!fd) return std::nullopt;
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) st.st_size = 0;
    // Refuses before reading anything. The limit is inclusive: with `maxBytes` 100, a file of 100
    // bytes passes and one of 101 does not.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        *why = (dir / std::string(name)).string() + " is " + std::to_string(st.st_size) +
               " bytes (at most " + std::to_string(maxBytes) + ")";
        return std::nullopt;
    }
    std::string bytes;
    char buf[16384];
    for (;;) {
        const ssize_t n = read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why =
                (dir / std::string(name)).string() + " cannot be read (" + SystemError(errno) + ")";
            return std::nullopt;
        }
        // End of file; an empty file therefore yields an empty string, not nullopt.
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
        // The file may grow while it is read.
        if (bytes.size() > maxBytes) {
            *why = (dir / std::string(name)).string() + " is over " + std::to_string(maxBytes) +
                   " bytes";
            return std::nullopt;
        }
    }
    return bytes;
}

bool Replace(const fs::path& dir, std::string_view name, std::string_view bytes, std::string* why) {
    why->clear();
    Fd folder = OpenFolder(dir, why);
    if (!folder) return false;
    const std::string target(name);
    const std::string tmp = target + ".tmp";
    // Both names are checked before anything changes, since the steps below would delete the one
    // and rename over the other.
    for (const std::string* entry : {&target, &tmp}) {
        if (std::string kind = EntryRefusal(folder.get(), *entry); !kind.empty()) {
            *why = (dir / *entry).string() + " " + kind;
            return false;
        }
    }
    // A regular leftover of an earlier, interrupted run.
    unlinkat(folder.get(), tmp.c_str(), 0);
    // O_EXCL makes this fail if the name exists again after the unlink, so the bytes only go into
    // a newly created file.
    Fd out(openat(folder.get(), tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0644));
    if (!out) {
        *why = (dir / tmp).string() + " cannot be created (" + SystemError(errno) + ")";
        return false;
    }
    const bool written = WriteAll(out.get(), bytes);
    const int writeErr = errno;
    // release() keeps the destructor from closing the same number again, and the explicit close
    // exposes errors that are reported only at that point.
    const bool closed = close(out.release()) == 0;
    if (!written || !closed) {
        *why = (dir / tmp).string() + " cannot be written (" +
               SystemError(written ? errno : writeErr) + ")";
        unlinkat(folder.get(), tmp.c_str(), 0);
        return false;
    }
    // Both names are in the same folder, so the rename swaps the entry in one step: opening the
    // target gives the old content or the new, not a mixture.
    if (renameat(folder.get(), tmp.c_str(), folder.get(), target.c_str()) != 0) {
        *why = (dir / target).string() + " cannot be replaced (" + SystemError(errno) + ")";
        unlinkat(folder.get(), tmp.c_str(), 0);
        return false;
    }
    return true;
}

}  // namespace sc::savefolder
