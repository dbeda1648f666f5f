#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace sc {

// Folds the save file's write-ahead log back into the file on a thread of its own, with a
// connection of its own, so no write on the game thread ever checkpoints (nor makes the syncs a
// checkpoint makes). Passive: it never blocks a writer, and a writer never waits for it, except
// for the two moments below.
class Checkpointer {
  public:
    static constexpr int kPages = 500;  // a log this long is folded at once
    // On a nearly full disk the log must leave the file room to grow into: it is folded once it
    // holds a sixteenth of the free space, down to this many pages, and its file is cut back to
    // that length whenever it starts over.
    static constexpr int kMinPages = 8;
    // The log can only start over when a write begins with all of it folded. Writes that come
    // faster than folds (a flood, never the game's pace) grow it while they last, so once it is
    // this many times the folding length (2,000 pages on a roomy disk) the worker holds the
    // writer for a moment, folds the rest and lets the log start over: when its recent folds
    // took at most kQuickFold, so the hold costs a write about that. A disk slower than that (busy
    // with other work, each sync waiting milliseconds) is not worth the wait: the log grows until
    // the writes pause, bounded by kHoldFactor below.
    static constexpr int kCatchUpFactor = 4;
    static constexpr std::chrono::microseconds kQuickFold{1000};
    // A writer far ahead must not take the disk's room: once the log is a quarter of the free
    // space, or (on a nearly full disk, where a burst may come while the worker waits for the
    // processor) this many times the folding length, the next write waits until the worker has
    // caught up.
    static constexpr int kHoldFactor = 8;
    static constexpr std::chrono::milliseconds kInterval{2000};  // else this often, if it changed

    // Opens its connection and starts; null (and `error` set) when the file cannot be opened.
    static std::unique_ptr<Checkpointer> Start(const std::filesystem::path& file,
                                               std::string* error);
    ~Checkpointer();  // stops the thread and waits for it
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Held by the game thread for each write (take it with EnterGate); the worker takes it only to
    // catch up.
    std::unique_lock<std::mutex> EnterGate();
    // The game thread, after each commit, with the pages now in the log.
    void Committed(int logPages);
    // The game thread, when a write failed for want of space: the worker folds the log and cuts
    // it to nothing at once, which gives its pages back to the disk.
    void FreeSpace();
    // How many of those folds have succeeded; the game thread tries its waiting writes again as
    // soon as this moves.
    uint64_t spaceFreed() const { return freed_.load(std::memory_order_acquire); }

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
    void CatchUp();
    void Truncate();
    bool StartLogOver(uint64_t commitsBefore);
    void Report(int rc);
    void MeasureRoom();

    sqlite3* db_;
    std::filesystem::path file_;
    std::mutex gate_;
    // Set while the worker wants the gate: a writer coming back at once would otherwise win the
    // lock again and again.
    std::atomic<bool> catchingUp_{false};
    std::condition_variable caughtUp_;  // with mutex_
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;        // under mutex_
    bool wanted_ = false;      // under mutex_: the log passed foldAt_
    bool truncate_ = false;    // under mutex_: FreeSpace was called
    bool holdWanted_ = false;  // under mutex_: a writer waits for the worker to catch up
    std::atomic<int> foldAt_{kPages};
    std::atomic<int> holdAt_{std::numeric_limits<int>::max()};
    int sizeLimit_ = 0;  // worker thread only: the folding length the log file is cut back for
    std::atomic<bool> wantedHint_{false};
    std::atomic<bool> changed_{false};  // commits since the last checkpoint
    std::atomic<uint64_t> commits_{0};
    std::atomic<int> logPages_{0};  // the log's length after the game's last commit
    std::atomic<uint64_t> freed_{0};
    std::atomic<bool> hasNews_{false};
    std::vector<News> news_;                          // under mutex_
    bool failing_ = false;                            // worker thread only
    std::chrono::steady_clock::duration slowFold_{};  // worker thread only
    std::thread thread_;
};

}  // namespace sc
