#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sc::savefolder {

// The save folder's own files (the remote configuration's cache, the analytics log and its
// marks), reached by name inside the folder and never through a link. Anything planted there in
// a file's place, a symbolic link or a FIFO, a directory, a device, is refused with a reason that
// names it, so the game never reads, writes or changes a file elsewhere, and no open blocks.

// A file descriptor that closes itself.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd();
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_ = -1;
};

// Why `path` cannot be used as a file ("is a symbolic link ...", "is a directory", ...); empty
// when it is a regular file or absent. Looks at the entry itself, not at what a link points to.
std::string Refusal(const std::filesystem::path& path);

// Opens the regular file `name` in `dir`, never following a link and never waiting on a FIFO.
// `flags` are open(2)'s (O_RDONLY, O_WRONLY | O_APPEND | O_CREAT, ...). Closed on failure, with
// `why` set; a missing file (without O_CREAT) leaves `why` empty.
Fd Open(const std::filesystem::path& dir, std::string_view name, int flags, std::string* why);

// The bytes of `name`, nullopt when it is missing (`why` empty), refused, unreadable or larger
// than `maxBytes` (`why` says which).
std::optional<std::string> Read(const std::filesystem::path& dir, std::string_view name,
                                size_t maxBytes, std::string* why);

// Replaces `name` whole or not at all: the bytes go to a fresh NAME.tmp, which is then renamed
// over NAME inside the folder. A failed write (a full disk) removes NAME.tmp again and leaves NAME
// as it was. Refuses (false, `why` set) when NAME or NAME.tmp is a link or not a regular file.
bool Replace(const std::filesystem::path& dir, std::string_view name, std::string_view bytes,
             std::string* why);

}  // namespace sc::savefolder
