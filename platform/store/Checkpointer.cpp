#include "platform/store/Checkpointer.h"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <string>
#include <utility>

namespace sc {
namespace {

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace

std::unique_ptr<Checkpointer> Checkpointer::Start(const std::filesystem::path& file,
                                                  std::string* error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(
        file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
        nullptr);
    if (rc != SQLITE_OK) {
        *error = (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) +
                 std::string(" (code ") + std::to_string(rc) + ")";
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // A connection that has read nothing does not know the file is in WAL mode, and a checkpoint
    // on it does nothing.
    const int readRc =
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (readRc != SQLITE_OK) {
        *error = sqlite3_errmsg(db) + std::string(" (code ") + std::to_string(readRc) + ")";
        sqlite3_close_v2(db);
        return nullptr;
    }
    // The game's connection is the one that folds the log and removes it at the end.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return std::unique_ptr<Checkpointer>(new Checkpointer(db, file));
}

Checkpointer::Checkpointer(sqlite3* db, std::filesystem::path file)
    : db_(db), file_(std::move(file)) {
    MeasureRoom();
    thread_ = std::thread([this] { Run(); });
}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_close_v2(db_);
}

void Checkpointer::Committed(int logPages) {
    commits_.fetch_add(1, std::memory_order_relaxed);
    logPages_.store(logPages, std::memory_order_relaxed);
    changed_.store(true, std::memory_order_relaxed);
    // The hint keeps the lock off the write path: it is taken once per long log, not per commit.
    if (logPages < foldAt_.load(std::memory_order_relaxed) ||
        wantedHint_.load(std::memory_order_relaxed))
        return;
    wantedHint_.store(true, std::memory_order_relaxed);
    {
        std::lock_guard lock(mutex_);
        wanted_ = true;
    }
    wake_.notify_one();
}

std::unique_lock<std::mutex> Checkpointer::EnterGate() {
    if (logPages_.load(std::memory_order_relaxed) >= holdAt_.load(std::memory_order_relaxed)) {
        std::unique_lock lock(mutex_);
        holdWanted_ = true;
        wake_.notify_one();
        // Bounded: a worker that cannot fold (a full disk) lets the writer go on to fail.
        caughtUp_.wait_for(lock, std::chrono::seconds(1), [this] { return !holdWanted_; });
    } else if (catchingUp_.load(std::memory_order_acquire)) {
        std::unique_lock lock(mutex_);
        caughtUp_.wait(lock, [this] { return !catchingUp_.load(std::memory_order_acquire); });
    }
    return std::unique_lock(gate_);
}

void Checkpointer::FreeSpace() {
    {
        std::lock_guard lock(mutex_);
        truncate_ = true;
    }
    wake_.notify_one();
}

std::vector<Checkpointer::News> Checkpointer::TakeNews() {
    std::lock_guard lock(mutex_);
    hasNews_.store(false, std::memory_order_relaxed);
    return std::exchange(news_, {});
}

void Checkpointer::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, kInterval,
                       [this] { return stop_ || wanted_ || truncate_ || holdWanted_; });
        if (stop_) break;
        if (holdWanted_) {
            lock.unlock();
            CatchUp();
            lock.lock();
            holdWanted_ = false;
            caughtUp_.notify_all();
        }
        const bool truncate = std::exchange(truncate_, false);
        wanted_ = false;
        if (!truncate && !changed_.exchange(false, std::memory_order_relaxed)) continue;
        lock.unlock();
        if (truncate)
            Truncate();
        else
            Checkpoint();
        wantedHint_.store(false, std::memory_order_relaxed);
        lock.lock();
        // A failing checkpoint (a full disk) is tried again after the interval, not in a loop.
        if (failing_) wake_.wait_for(lock, kInterval, [this] { return stop_ || truncate_; });
    }
}

// The free space sets how long the log may grow: on a roomy disk kPages, on a nearly full one a
// sixteenth of what is left, so the log never takes the room the file needs to fold it, and its
// restarts cut the log's file back to that length.
void Checkpointer::MeasureRoom() {
    struct statvfs fs {};
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
    if (statvfs(folder.c_str(), &fs) != 0) return;
    const uint64_t freePages = uint64_t{fs.f_bavail} * fs.f_frsize / 4096;
    const int pages = static_cast<int>(std::clamp<uint64_t>(freePages / 16, kMinPages, kPages));
    foldAt_.store(pages, std::memory_order_relaxed);
    const uint64_t hold = std::min<uint64_t>(
        freePages / 4, pages < kPages ? kHoldFactor * pages : std::numeric_limits<int>::max());
    holdAt_.store(static_cast<int>(std::max<uint64_t>(kMinPages, hold)), std::memory_order_relaxed);
    if (pages == sizeLimit_) return;
    // On a roomy disk the file keeps the length a catching-up log reaches, so restarts in a
    // flood do not cut and grow it again; what a flood left beyond that goes at the next restart.
    const int keep = pages < kPages ? pages : kCatchUpFactor * kPages;
    const std::string limit = "PRAGMA journal_size_limit = " + std::to_string(keep * 4096);
    if (sqlite3_exec(db_, limit.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
        sizeLimit_ = pages;
}

// A log all folded starts over with the next write, which writes the new log's header and syncs
// it (so a power loss cannot mix two logs). That write is made here, with the same value the file
// already holds, so the sync is the worker's and not the next game write's. If the game is writing
// just now the worker does not wait: the game's write starts the log over itself.
bool Checkpointer::StartLogOver(uint64_t commitsBefore) {
    // Only a log with nothing after the fold starts over; a write that came meanwhile has added
    // to it, and taking the lock would only delay the writes that follow.
    if (commits_.load(std::memory_order_relaxed) != commitsBefore) return false;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    if (commits_.load(std::memory_order_relaxed) != commitsBefore) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    int version = 0;
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
        sqlite3_step(read) == SQLITE_ROW)
        version = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    const std::string same = "PRAGMA user_version = " + std::to_string(version);
    if (sqlite3_exec(db_, same.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void Checkpointer::Checkpoint() {
    int logPages = 0, folded = 0;
    const uint64_t commitsBefore = commits_.load(std::memory_order_relaxed);
    const auto start = std::chrono::steady_clock::now();
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &folded);
    // Busy: another checkpoint is running; it will do the work.
    if (IsBusy(rc)) return;
    // The slowest recent fold, forgetting slowly: one quick fold on a busy disk is no promise.
    slowFold_ = std::max<std::chrono::steady_clock::duration>(
        std::chrono::steady_clock::now() - start, slowFold_ * 63 / 64);
    Report(rc);
    if (rc == SQLITE_OK && logPages > 0 && folded == logPages) StartLogOver(commitsBefore);
    if (rc == SQLITE_OK && commits_.load(std::memory_order_relaxed) != commitsBefore) {
        // What the writer added meanwhile is folded on the next round. A writer that stays ahead
        // keeps the log from starting over: it is held while the worker catches up, if a fold is
        // quick enough for the hold to go unnoticed. On a slow disk (a fold waits milliseconds
        // for its syncs) the log grows instead, until the writes pause.
        changed_.store(true, std::memory_order_relaxed);
        if (slowFold_ <= kQuickFold && logPages_.load(std::memory_order_relaxed) >=
                                           kCatchUpFactor * foldAt_.load(std::memory_order_relaxed))
            CatchUp();
    }
    MeasureRoom();
}

// With the writer waiting at the gate, the fold reaches the end of the log, so the next write
// starts it over: the worker's own, or, if the game writes first, the game's. The writer waits for
// the last pages' fold, never for the whole log.
void Checkpointer::CatchUp() {
    catchingUp_.store(true, std::memory_order_release);
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock gate(gate_);
    int logPages = 0, folded = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &folded);
    const uint64_t commits = commits_.load(std::memory_order_relaxed);
    gate.unlock();
    // A hold that turned out slow (the disk got busy) keeps the next ones off for a good while.
    const auto held = std::chrono::steady_clock::now() - start;
    if (held > kQuickFold) slowFold_ = std::max(slowFold_, held * 4);
    {
        std::lock_guard lock(mutex_);
        catchingUp_.store(false, std::memory_order_release);
    }
    caughtUp_.notify_all();
    if (IsBusy(rc)) return;
    Report(rc);
    if (rc == SQLITE_OK && logPages > 0 && folded == logPages && StartLogOver(commits))
        logPages_.store(0, std::memory_order_relaxed);
}

// Folds everything and empties the log file, waiting up to a second for a write in progress.
void Checkpointer::Truncate() {
    changed_.store(false, std::memory_order_relaxed);
    sqlite3_busy_timeout(db_, 1000);
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(db_, 0);
    if (rc == SQLITE_OK) freed_.fetch_add(1, std::memory_order_acq_rel);
    if (!IsBusy(rc)) Report(rc);
    MeasureRoom();
}

void Checkpointer::Report(int rc) {
    std::string line;
    if (rc != SQLITE_OK && !failing_) {
        line = "save store: cannot fold the log of " + file_.string() + " into the file (" +
               sqlite3_errmsg(db_) + ", code " + std::to_string(rc) +
               "); writes still reach the log, which grows until this works";
        failing_ = true;
    } else if (rc == SQLITE_OK && failing_) {
        line = "save store: folding the log of " + file_.string() + " into the file works again";
        failing_ = false;
    }
    if (line.empty()) return;
    std::lock_guard lock(mutex_);
    news_.push_back({failing_, std::move(line)});
    hasNews_.store(true, std::memory_order_relaxed);
}

}  // namespace sc
