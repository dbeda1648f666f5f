#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace sc {

// Folds the save file's write-ahead log back into the file on a thread of its own, with a
// connection of its own, so no write on the game thread ever waits for a checkpoint (nor for the
// syncs it makes). Passive: it never blocks a writer, and a writer never waits for it.
class Checkpointer {
  public:
    static constexpr int kPages = 500;  // a log this long is folded at once
    // The log can only start over when a write begins with all of it folded; writes that come
    // faster than folds (a flood, never the game's pace) would grow it without end, so past this
    // length the writer folds it itself.
    static constexpr int kWriterPages = 20000;
    static constexpr std::chrono::milliseconds kInterval{2000};  // else this often, if it changed

    // Opens its connection and starts; null (and `error` set) when the file cannot be opened.
    static std::unique_ptr<Checkpointer> Start(const std::filesystem::path& file,
                                               std::string* error);
    ~Checkpointer();  // stops the thread and waits for it
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // The game thread, after each commit, with the pages now in the log.
    void Committed(int logPages);
    // Log lines about the worker's state changes (failing, working again), taken by the game
    // thread, which owns the log.
    struct News {
        bool error;
        std::string text;
    };
    bool HasNews() const { return hasNews_.load(std::memory_order_relaxed); }
    std::vector<News> TakeNews();

  private:
    Checkpointer(sqlite3* db, std::filesystem::path file);
    void Run();
    void Checkpoint();
    void StartLogOver(uint64_t commitsBefore);

    sqlite3* db_;
    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;    // under mutex_
    bool wanted_ = false;  // under mutex_: the log passed kPages
    std::atomic<bool> wantedHint_{false};
    std::atomic<bool> changed_{false};  // commits since the last checkpoint
    std::atomic<uint64_t> commits_{0};
    std::atomic<bool> hasNews_{false};
    std::vector<News> news_;  // under mutex_
    bool failing_ = false;    // worker thread only
    std::thread thread_;
};

}  // namespace sc
