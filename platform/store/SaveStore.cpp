#include "platform/store/SaveStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/Checkpointer.h"
#include "platform/store/SaveFolder.h"

namespace sc {
namespace {

namespace fs = std::filesystem;

constexpr int kKindInt = 0;
constexpr int kKindText = 1;

struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbPtr = std::unique_ptr<sqlite3, DbClose>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// Resets and clears bindings on scope exit so a failed step never leaves a statement half-used.
class StmtUse {
  public:
    explicit StmtUse(sqlite3_stmt* s) : s_(s) {}
    ~StmtUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;

  private:
    sqlite3_stmt* s_;
};

constexpr auto kRetryInterval = std::chrono::seconds(1);
// Below this much free space the store checks at start that a write still fits.
constexpr uint64_t kLowRoom = uint64_t{1} << 20;

// Unusable: the file may be sound but cannot be opened for writing (permissions, a full disk).
enum class OpenResult { Ok, Damaged, Busy, Unusable };

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Only what the file says about itself is damage; a refusal of the system (permissions, space,
// a side file it cannot create) says nothing about the progress inside.
bool IsDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK:   // the content is not what this build wrote
        case SQLITE_ROW:  // the integrity check's own report
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        // A plain error is the file's schema speaking ("unsupported file format", a table that
        // is not ours); the system's refusals have codes of their own.
        case SQLITE_ERROR:
            return true;
        default:
            return false;
    }
}

std::string DbError(sqlite3* db, int rc) {
    std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

StmtPtr Prepare(sqlite3* db, std::string_view sql, int* rc) {
    sqlite3_stmt* raw = nullptr;
    *rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                             SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return StmtPtr(raw);
}

int BindText(sqlite3_stmt* s, int index, std::string_view text) {
    // A non-null pointer even for empty text: a null pointer would bind SQL NULL.
    return sqlite3_bind_text64(s, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    const int bytes = sqlite3_column_bytes(s, column);
    return text != nullptr ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Never replaces an existing file, so a kept copy is never lost to a later one.
bool RenameNoReplace(const fs::path& from, const fs::path& to, int* err) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    *err = errno;
    if (*err != EINVAL && *err != ENOSYS) return false;
    // Filesystems without RENAME_NOREPLACE: check first, then a plain rename.
    if (Exists(to)) {
        *err = EEXIST;
        return false;
    }
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    *err = errno;
    return false;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

bool Writable(const fs::path& path) {
    return access(path.c_str(), W_OK) == 0;
}

fs::path Folder(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

bool ReadOnlyStore(const fs::path& file) {
    return (Exists(file) && !Writable(file)) || !Writable(Folder(file));
}

SaveProblem ReadOnlyProblem(const fs::path& file) {
    if (Exists(file) && !Writable(file)) return SaveProblem::ReadOnlyFile;
    for (const char* side : {"-wal", "-shm"}) {
        const fs::path p = WithSuffix(file, side);
        if (Exists(p) && !Writable(p)) return SaveProblem::ReadOnlyFile;
    }
    if (!Writable(Folder(file))) return SaveProblem::ReadOnlyFolder;
    return SaveProblem::ReadOnlyFile;
}

// What a refusal means for the player. `sysErrno` is the system's own code where SQLite kept it.
SaveProblem Classify(int rc, int sysErrno, const fs::path& file) {
    if (sysErrno == ENOSPC || sysErrno == EDQUOT) return SaveProblem::DiskFull;
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return SaveProblem::DiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return ReadOnlyProblem(file);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return SaveProblem::InUse;
        case SQLITE_CANTOPEN:
            return sysErrno == EACCES || sysErrno == EROFS || ReadOnlyStore(file)
                       ? ReadOnlyProblem(file)
                       : SaveProblem::CannotOpen;
        default:
            return SaveProblem::DiskError;
    }
}

// A URI for a path, so SQLite's URI parameters can be added: everything but plain characters is
// escaped (a '?' or '#' in a folder name would otherwise end the path).
std::string FileUri(const fs::path& file) {
    std::error_code ec;
    fs::path abs = fs::absolute(file, ec);
    if (ec) abs = file;
    std::string out = "file://";
    static const char* kHex = "0123456789ABCDEF";
    for (const unsigned char c : abs.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// A read-only run leaves its side files as read-only as the file was (SQLite gives them the file's
// mode), and with them later runs cannot write even once the file is writable again. The mode is
// changed on what was opened, never through a link.
void RepairSideFileModes(const fs::path& file) {
    struct stat st {};
    if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !Writable(file) ||
        !Writable(Folder(file)))
        return;
    for (const char* side : {"-wal", "-shm"}) {
        const fs::path p = WithSuffix(file, side);
        if (!Exists(p) || Writable(p)) continue;
        std::string why;
        const savefolder::Fd fd =
            savefolder::Open(Folder(p), p.filename().string(), O_RDONLY, &why);
        if (!fd) continue;
        if (fchmod(fd.get(), st.st_mode & 0666) == 0)
            Log::Warning("save store: " + p.string() +
                         " was left read-only by an earlier run; made it writable again");
        else
            Log::Warning("save store: " + p.string() +
                         " is read-only and cannot be made writable (" +
                         std::generic_category().message(errno) + ")");
    }
}

// Why opening stopped. `rc` tells a file another process holds from a damaged one.
struct OpenError {
    int rc;
    std::string what;
    int sysErrno = 0;
};
using OpenStep = std::optional<OpenError>;

OpenStep DbFailure(sqlite3* db, int rc, std::string_view prefix = {}) {
    return OpenError{rc, std::string(prefix) + DbError(db, rc),
                     db != nullptr ? sqlite3_system_errno(db) : 0};
}

// SQLite deletes the side files of a file it does not recognise, so such a file is never handed to
// it: its -wal may be all that is left of the progress.
OpenStep CheckHeader(const fs::path& file) {
    std::string why;
    const savefolder::Fd fd =
        savefolder::Open(Folder(file), file.filename().string(), O_RDONLY, &why);
    if (!fd) return {};
    struct stat st {};
    if (fstat(fd.get(), &st) != 0 || st.st_size == 0) return {};
    unsigned char head[20] = {};
    const ssize_t got = pread(fd.get(), head, sizeof head, 0);
    if (st.st_size < 100 || got != static_cast<ssize_t>(sizeof head) ||
        std::memcmp(head, "SQLite format 3", 16) != 0)
        return OpenError{SQLITE_NOTADB, "not a database file"};
    // The file format's write and read versions: 1 (rollback journal) or 2 (WAL). SQLite opens a
    // file with a higher write version read-only, so every write of the run would fail.
    if (head[18] < 1 || head[18] > 2 || head[19] < 1 || head[19] > 2)
        return OpenError{SQLITE_NOTADB, "unknown file format version"};
    // SQLite reads a page the file lacks, or the missing end of one, as zeros: a file cut short
    // would open as sound with the last value changed. Its files are whole pages.
    const uint32_t pageSize = head[16] == 0 && head[17] == 1 ? 65536u : (head[16] << 8) | head[17];
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return OpenError{SQLITE_NOTADB, "bad page size " + std::to_string(pageSize)};
    if (static_cast<uint64_t>(st.st_size) % pageSize != 0)
        return OpenError{SQLITE_CORRUPT, "cut short: " + std::to_string(st.st_size) +
                                             " bytes is not a whole number of " +
                                             std::to_string(pageSize) + "-byte pages"};
    return {};
}

// The full check: quick_check passes a key index that has lost rows or order, and the first write
// through it then fails as malformed, so nothing of the run would be saved. On a file this small
// it costs no more.
OpenStep CheckIntegrity(sqlite3* db) {
    int rc = SQLITE_OK;
    StmtPtr check = Prepare(db, "PRAGMA integrity_check", &rc);
    if (rc != SQLITE_OK) return DbFailure(db, rc);
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return DbFailure(db, rc, "integrity check failed: ");
    std::string first = ColumnText(check.get(), 0);
    if (first == "ok") return {};
    // The report spans lines; the log keeps one line per event.
    std::replace(first.begin(), first.end(), '\n', ' ');
    return OpenError{rc, "integrity check failed: " + first};
}

// A file with no tables at all is one SQLite has just created (or an empty one): it gets the
// schema. Any other table means the file belongs to something else.
OpenStep CheckNoOtherTables(sqlite3* db) {
    int rc = SQLITE_OK;
    StmtPtr any = Prepare(db, "SELECT count(*) FROM sqlite_schema", &rc);
    if (rc != SQLITE_OK) return DbFailure(db, rc);
    rc = sqlite3_step(any.get());
    if (rc != SQLITE_ROW) return DbFailure(db, rc);
    if (sqlite3_column_int(any.get(), 0) != 0)
        return OpenError{SQLITE_OK, "unexpected schema: no kv table"};
    return {};
}

// The only layout this build reads; anything else is someone else's file or damage.
OpenStep CheckSchema(sqlite3* db, bool* fresh) {
    int rc = SQLITE_OK;
    StmtPtr info = Prepare(db, "SELECT name, type, pk FROM pragma_table_info('kv')", &rc);
    if (rc != SQLITE_OK) return DbFailure(db, rc);
    struct Column {
        const char* name;
        const char* type;
        int pk;
    };
    static constexpr Column kExpected[] = {
        {"key", "TEXT", 1}, {"kind", "INTEGER", 0}, {"ival", "INTEGER", 0}, {"tval", "TEXT", 0}};
    size_t count = 0;
    bool matches = true;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        if (count < std::size(kExpected)) {
            const Column& want = kExpected[count];
            matches = matches && ColumnText(info.get(), 0) == want.name &&
                      ColumnText(info.get(), 1) == want.type &&
                      sqlite3_column_int(info.get(), 2) == want.pk;
        }
        ++count;
    }
    if (rc != SQLITE_DONE) return DbFailure(db, rc);
    if (count == 0) {
        *fresh = true;
        return CheckNoOtherTables(db);
    }
    if (!matches || count != std::size(kExpected))
        return OpenError{SQLITE_OK, "unexpected schema: kv table has other columns"};
    return {};
}

// WAL with synchronous=NORMAL: a commit is in the WAL file (the OS page cache) before the call
// returns, so it survives the game being killed or crashing; only power loss can drop the last
// commits, and it never corrupts the file. Syncing every commit would cost milliseconds. The
// checkpoints, which sync, are the worker's (Checkpointer), never a write's.
OpenStep SetPragmas(sqlite3* db) {
    const int rc = sqlite3_exec(
        db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;",
        nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return DbFailure(db, rc);
    return {};
}

OpenStep CreateSchema(sqlite3* db) {
    const int rc =
        sqlite3_exec(db,
                     "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                     "ival INTEGER, tval TEXT)",
                     nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return DbFailure(db, rc, "cannot create table: ");
    return {};
}

}  // namespace

struct SaveStore::Impl {
    fs::path path;  // empty for a store with no file
    DbPtr db;
    StmtPtr upsert;
    StmtPtr erase;
    Values values;  // only changed through Set/Remove
    // Whether writes go to the file: false for a file opened read-only or not at all.
    bool saving = false;
    SaveHealth health;
    // Keys whose file row lags memory, by the order of their last change. They are written in
    // that order; on a full disk one that does not fit is passed over and keeps waiting, so what
    // fits is kept.
    std::map<uint64_t, std::string> waitingOrder;
    std::unordered_map<std::string, uint64_t, KeyHash, std::equal_to<>> waiting;
    uint64_t nextChange = 0;
    std::chrono::steady_clock::time_point lastAttempt{};
    uint64_t freedSeen = 0;  // the worker's count of folds for space at the last try
    std::unique_ptr<Checkpointer> checkpointer;

    ~Impl();
    const Value* Find(std::string_view key) const {
        const auto it = values.find(key);
        return it != values.end() ? &it->second : nullptr;
    }
    void Set(std::string_view key, Value value) {
        if (const auto it = values.find(key); it != values.end())
            it->second = std::move(value);
        else
            values.emplace(key, std::move(value));
    }
    bool Remove(std::string_view key) {
        const auto it = values.find(key);
        if (it == values.end()) return false;
        values.erase(it);
        return true;
    }
    void Persist(std::string_view key);
    // Writes the waiting values that fit; true when none is left waiting.
    bool Flush();
    void Wait(std::string_view key);
    void Fail(SaveProblem problem, std::string why);
    void Recovered(size_t written);
    // Held around every write: the checkpoint worker may hold the writer for a moment.
    std::unique_lock<std::mutex> Gate();
    // A second has passed since the last try, or the worker has just given the disk room.
    bool RetryDue() const;
    bool CommitBatch(const std::vector<const std::string*>& keys, size_t first, size_t last,
                     OpenError* error);
    void WriteFitting(const std::vector<const std::string*>& keys, size_t first, size_t last,
                      std::vector<bool>& written, OpenError* error, bool* stop);
    void ProbeRoom();
    // No file to write this run: the health says so from the start.
    void SavingOff(SaveProblem problem, std::string why);
    void LogWorkerNews();
    void StartCheckpointer();
    // Opens `path` and loads it; on anything but Ok the handle is closed again.
    OpenResult OpenFile(const fs::path& file, std::string* reason, OpenError* failure);
    // Loads a file it cannot write, without changing it or leaving anything beside it.
    OpenStep LoadReadOnly(const fs::path& file);
    bool PersistRow(std::string_view key, OpenError* error);

  private:
    OpenStep Connect(const fs::path& file);
    OpenStep LoadValues();
    OpenStep PrepareStatements();
    OpenResult Abandon(OpenError error, std::string* reason, OpenError* failure);
};

OpenStep SaveStore::Impl::Connect(const fs::path& file) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(
        file.c_str(), &raw,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
        nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return DbFailure(db.get(), rc, "cannot open: ");
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), 1000);
    // Until the file proves sound, closing must not fold the WAL into it (nor delete the WAL).
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite falls back to reading a file it may not write; such a file is loaded read-only.
    if (sqlite3_db_readonly(db.get(), "main") == 1)
        return OpenError{SQLITE_READONLY, "the file is read-only", EACCES};
    return {};
}

OpenStep SaveStore::Impl::LoadValues() {
    int rc = SQLITE_OK;
    StmtPtr load = Prepare(db.get(), "SELECT key, kind, ival, tval FROM kv", &rc);
    if (rc != SQLITE_OK) return DbFailure(db.get(), rc);
    while ((rc = sqlite3_step(load.get())) == SQLITE_ROW) {
        const std::string key = ColumnText(load.get(), 0);
        const int kind = sqlite3_column_int(load.get(), 1);
        if (kind == kKindInt) {
            const sqlite3_int64 v = sqlite3_column_int64(load.get(), 2);
            if (sqlite3_column_type(load.get(), 2) != SQLITE_INTEGER ||
                v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                return OpenError{SQLITE_OK, "bad int value for key '" + key + "'"};
            Set(key, Value(static_cast<int32_t>(v)));
        } else if (kind == kKindText) {
            Set(key, Value(ColumnText(load.get(), 3)));
        } else {
            return OpenError{
                SQLITE_OK, "unknown value kind " + std::to_string(kind) + " for key '" + key + "'"};
        }
    }
    if (rc != SQLITE_DONE) return DbFailure(db.get(), rc);
    return {};
}

OpenStep SaveStore::Impl::PrepareStatements() {
    int rc = SQLITE_OK;
    upsert = Prepare(db.get(),
                     "INSERT INTO kv(key, kind, ival, tval) VALUES(?1, ?2, ?3, ?4) "
                     "ON CONFLICT(key) DO UPDATE SET kind = ?2, ival = ?3, tval = ?4",
                     &rc);
    if (rc != SQLITE_OK) return DbFailure(db.get(), rc);
    erase = Prepare(db.get(), "DELETE FROM kv WHERE key = ?1", &rc);
    if (rc != SQLITE_OK) return DbFailure(db.get(), rc);
    return {};
}

OpenResult SaveStore::Impl::Abandon(OpenError error, std::string* reason, OpenError* failure) {
    *reason = error.what;
    upsert.reset();
    erase.reset();
    db.reset();
    values.clear();
    const int rc = error.rc;
    *failure = std::move(error);
    if (IsBusy(rc)) return OpenResult::Busy;
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unusable;
}

OpenResult SaveStore::Impl::OpenFile(const fs::path& file, std::string* reason,
                                     OpenError* failure) {
    // Everything up to the journal switch only reads: a file found damaged is kept byte for byte.
    bool fresh = false;
    RepairSideFileModes(file);
    OpenStep error = CheckHeader(file);
    if (!error) error = Connect(file);
    if (!error) error = CheckIntegrity(db.get());
    if (!error) error = CheckSchema(db.get(), &fresh);
    if (!error && !fresh) error = LoadValues();
    if (!error) error = SetPragmas(db.get());
    if (!error && fresh) error = CreateSchema(db.get());
    if (!error) error = PrepareStatements();
    if (error) return Abandon(std::move(*error), reason, failure);

    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    path = file;
    saving = true;
    return OpenResult::Ok;
}

OpenStep SaveStore::Impl::LoadReadOnly(const fs::path& file) {
    // Without a log to replay the file is read as it stands, so SQLite creates no side files (it
    // could not in a read-only folder, and would leave read-only ones in a writable one). With a
    // log, its -shm is needed to read it.
    std::error_code ec;
    const fs::path wal = WithSuffix(file, "-wal");
    const bool hasLog = Exists(wal) && fs::file_size(wal, ec) > 0;
    const std::string uri = FileUri(file) + (hasLog ? "?mode=ro" : "?mode=ro&immutable=1");
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(
        uri.c_str(), &raw,
        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
        nullptr);
    db.reset(raw);
    bool fresh = false;
    OpenStep error;
    if (rc != SQLITE_OK) error = DbFailure(db.get(), rc, "cannot open read-only: ");
    if (!error) sqlite3_extended_result_codes(db.get(), 1);
    if (!error) error = CheckHeader(file);
    if (!error) error = CheckIntegrity(db.get());
    if (!error) error = CheckSchema(db.get(), &fresh);
    if (!error && !fresh) error = LoadValues();
    // The values are in memory; the file is not read again.
    db.reset();
    if (error) values.clear();
    path = file;
    return error;
}

bool SaveStore::Impl::PersistRow(std::string_view key, OpenError* error) {
    const Value* value = Find(key);
    sqlite3_stmt* s = value == nullptr ? erase.get() : upsert.get();
    StmtUse use(s);
    int rc = BindText(s, 1, key);
    if (rc == SQLITE_OK && value != nullptr) {
        if (const auto* i = std::get_if<int32_t>(value)) {
            rc = sqlite3_bind_int(s, 2, kKindInt);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 3, *i);
            if (rc == SQLITE_OK) rc = sqlite3_bind_null(s, 4);
        } else {
            rc = sqlite3_bind_int(s, 2, kKindText);
            if (rc == SQLITE_OK) rc = sqlite3_bind_null(s, 3);
            if (rc == SQLITE_OK) rc = BindText(s, 4, std::get<std::string>(*value));
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return true;
    *error = *DbFailure(db.get(), rc);
    return false;
}

void SaveStore::Impl::Wait(std::string_view key) {
    if (const auto it = waiting.find(key); it != waiting.end()) {
        waitingOrder.erase(it->second);
        it->second = nextChange;
    } else {
        waiting.emplace(key, nextChange);
    }
    waitingOrder.emplace(nextChange++, std::string(key));
    health.waiting = waiting.size();
}

void SaveStore::Impl::Fail(SaveProblem problem, std::string why) {
    // The log's pages are the room a full disk lacks: the worker folds it and empties it now,
    // and the waiting values are tried again as soon as it has.
    if (problem == SaveProblem::DiskFull && checkpointer) checkpointer->FreeSpace();
    const bool wasWriting = health.writing();
    health.problem = problem;
    health.why = std::move(why);
    if (!wasWriting) return;
    health.since = std::chrono::system_clock::now();
    // One line per change of state: a full disk must not flood the log on every write.
    Log::Error("save store: cannot write to " + path.string() + ": " +
               std::string(Describe(problem)) + " (" + health.why +
               "); keeping progress in memory and trying again every second");
}

void SaveStore::Impl::SavingOff(SaveProblem problem, std::string why) {
    saving = false;
    health.problem = problem;
    health.why = std::move(why);
    health.since = std::chrono::system_clock::now();
}

void SaveStore::Impl::Recovered(size_t written) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now() - health.since)
                             .count();
    health = {};
    Log::Info("save store: writes to " + path.string() + " work again after " +
              std::to_string(seconds) + " s; wrote the " + std::to_string(written) +
              " values that were waiting");
}

std::unique_lock<std::mutex> SaveStore::Impl::Gate() {
    return checkpointer ? checkpointer->EnterGate() : std::unique_lock<std::mutex>();
}

bool SaveStore::Impl::RetryDue() const {
    if (!saving || waiting.empty()) return false;
    if (checkpointer && checkpointer->spaceFreed() != freedSeen) return true;
    return std::chrono::steady_clock::now() - lastAttempt >= kRetryInterval;
}

bool SaveStore::Impl::CommitBatch(const std::vector<const std::string*>& keys, size_t first,
                                  size_t last, OpenError* error) {
    int rc = sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok) *error = *DbFailure(db.get(), rc);
    for (size_t i = first; ok && i < last; ++i) ok = PersistRow(*keys[i], error);
    if (ok) {
        rc = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
        ok = rc == SQLITE_OK;
        if (!ok) *error = *DbFailure(db.get(), rc);
    }
    // SQLite may have rolled back by itself (a full disk does).
    if (!ok && sqlite3_get_autocommit(db.get()) == 0)
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// A batch the disk has no room for is split in halves, down to single values, so every value
// that fits is written, in order, in few transactions (each one adds a page or more to the log),
// and one that does not fit keeps waiting. Any other failure stops the round.
void SaveStore::Impl::WriteFitting(const std::vector<const std::string*>& keys, size_t first,
                                   size_t last, std::vector<bool>& written, OpenError* error,
                                   bool* stop) {
    if (first == last || *stop) return;
    if (CommitBatch(keys, first, last, error)) {
        std::fill(written.begin() + static_cast<std::ptrdiff_t>(first),
                  written.begin() + static_cast<std::ptrdiff_t>(last), true);
        return;
    }
    if (Classify(error->rc, error->sysErrno, path) != SaveProblem::DiskFull) {
        *stop = true;
        return;
    }
    if (last - first == 1) return;
    const size_t mid = first + (last - first) / 2;
    WriteFitting(keys, first, mid, written, error, stop);
    WriteFitting(keys, mid, last, written, error, stop);
}

bool SaveStore::Impl::Flush() {
    if (waiting.empty()) return true;
    if (!saving) return false;
    lastAttempt = std::chrono::steady_clock::now();
    if (checkpointer) freedSeen = checkpointer->spaceFreed();
    std::vector<const std::string*> keys;
    keys.reserve(waitingOrder.size());
    for (const auto& [order, key] : waitingOrder) keys.push_back(&key);
    std::vector<bool> written(keys.size(), false);
    OpenError error{SQLITE_OK, ""};
    bool stop = false;
    {
        const auto gate = Gate();
        WriteFitting(keys, 0, keys.size(), written, &error, &stop);
    }
    const size_t total = keys.size();
    for (size_t i = 0; i < total; ++i) {
        if (!written[i]) continue;
        const auto it = waiting.find(*keys[i]);
        waitingOrder.erase(it->second);
        waiting.erase(it);
    }
    health.waiting = waiting.size();
    if (!waiting.empty()) {
        Fail(Classify(error.rc, error.sysErrno, path), std::move(error.what));
        return false;
    }
    Recovered(total);
    return true;
}

void SaveStore::Impl::Persist(std::string_view key) {
    if (path.empty()) return;
    if (checkpointer && checkpointer->HasNews()) LogWorkerNews();
    if (waiting.empty() && saving) {
        OpenError error{SQLITE_OK, ""};
        bool ok = false;
        {
            const auto gate = Gate();
            ok = PersistRow(key, &error);
        }
        if (ok) {
            // A disk found full at start: the first write that gets through ends the notice.
            if (!health.writing()) Recovered(0);
            return;
        }
        lastAttempt = std::chrono::steady_clock::now();
        if (checkpointer) freedSeen = checkpointer->spaceFreed();
        Wait(key);
        Fail(Classify(error.rc, error.sysErrno, path), std::move(error.what));
        return;
    }
    Wait(key);
    if (RetryDue()) Flush();
}

void SaveStore::Impl::LogWorkerNews() {
    for (auto& news : checkpointer->TakeNews()) {
        if (news.error)
            Log::Error(news.text);
        else
            Log::Info(news.text);
    }
}

// Called once the store is open: without its worker the game's own connection checkpoints, as
// SQLite does by default, rather than letting the log grow.
void SaveStore::Impl::StartCheckpointer() {
    std::string error;
    checkpointer = Checkpointer::Start(path, &error);
    if (!checkpointer) {
        Log::Warning("save store: no checkpoint worker for " + path.string() + " (" + error +
                     "); writes fold the log themselves");
        sqlite3_wal_autocheckpoint(db.get(), 1000);
        return;
    }
    // The worker holds the write lock only to start the log over (one small write and its sync);
    // a write meeting it waits in small steps, not SQLite's default of a millisecond and more.
    sqlite3_busy_handler(
        db.get(),
        [](void*, int tries) {
            if (tries < 200)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            return tries < 20000 ? 1 : 0;
        },
        nullptr);
    sqlite3_wal_hook(
        db.get(),
        [](void* worker, sqlite3*, const char*, int pages) {
            static_cast<Checkpointer*>(worker)->Committed(pages);
            return SQLITE_OK;
        },
        checkpointer.get());
}

// A disk already full at start is said at once, not at the first progress the player makes. On a
// disk with little room a write is tried: the file's own version number, rewritten as it is,
// which adds a page to the log like any write.
void SaveStore::Impl::ProbeRoom() {
    struct statvfs fs {};
    if (statvfs(Folder(path).c_str(), &fs) != 0) return;
    const uint64_t room = uint64_t{fs.f_bavail} * fs.f_frsize;
    if (room >= kLowRoom) return;
    int rc = SQLITE_OK;
    int version = 0;
    {
        StmtPtr read = Prepare(db.get(), "PRAGMA user_version", &rc);
        if (rc == SQLITE_OK && sqlite3_step(read.get()) == SQLITE_ROW)
            version = sqlite3_column_int(read.get(), 0);
    }
    {
        const auto gate = Gate();
        rc = sqlite3_exec(db.get(), ("PRAGMA user_version = " + std::to_string(version)).c_str(),
                          nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) return;
    OpenError error = *DbFailure(db.get(), rc);
    const SaveProblem problem = Classify(error.rc, error.sysErrno, path);
    if (problem != SaveProblem::DiskFull) return;
    health.problem = problem;
    health.why = error.what;
    health.since = std::chrono::system_clock::now();
    Log::Error("save store: the disk holding " + path.string() + " is full (" +
               std::to_string(room / 1024) +
               " KiB free); progress is kept in memory and saved once there is room");
    if (checkpointer) checkpointer->FreeSpace();
}

SaveStore::Impl::~Impl() {
    if (checkpointer) {
        checkpointer.reset();
        sqlite3_wal_hook(db.get(), nullptr, nullptr);
    }
    if (saving && !waiting.empty()) {
        // On a full disk the log holds the room the waiting values need.
        sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        Flush();
    }
    if (!waiting.empty())
        Log::Error("save store: " + std::to_string(waiting.size()) +
                   " changed values could not be saved to " + path.string() + " (" +
                   std::string(Describe(health.problem)) + ")");
    if (saving) {
        upsert.reset();
        erase.reset();
        // A clean exit leaves only the file: the log folded into it and emptied.
        sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
}

namespace {

// A stale side file must not be replayed into the fresh store: it follows the damaged file, or
// failing that goes aside under a name of its own.
void MoveSideFiles(const fs::path& path, const fs::path& kept) {
    int err = 0;
    for (const char* side : {"-wal", "-shm"}) {
        const fs::path from = WithSuffix(path, side);
        if (!Exists(from)) continue;
        if (RenameNoReplace(from, WithSuffix(kept, side), &err)) continue;
        fs::path aside = WithSuffix(kept, std::string(side) + "-" + Timestamp());
        if (!RenameNoReplace(from, aside, &err))
            Log::Error("save store: cannot move " + from.string() + " aside (" +
                       std::generic_category().message(err) + ")");
    }
}

// Keeps the damaged file and its WAL side files together under one new name. False (and logged)
// when the file cannot be moved: it is then left untouched.
bool MoveAside(const fs::path& path, const std::string& reason) {
    const std::string base = path.string() + ".damaged-" + Timestamp();
    fs::path kept;
    int err = 0;
    for (int n = 1;; ++n) {
        kept = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        const bool sideTaken = Exists(WithSuffix(kept, "-wal")) || Exists(WithSuffix(kept, "-shm"));
        if (!sideTaken && RenameNoReplace(path, kept, &err)) break;
        if (sideTaken) err = EEXIST;
        if (err != EEXIST || n >= 1000) {
            Log::Error("save store: " + path.string() + " is damaged (" + reason +
                       ") and cannot be moved aside (" + std::generic_category().message(err) +
                       "); leaving it untouched, progress this run will not be saved");
            return false;
        }
    }
    MoveSideFiles(path, kept);
    Log::Warning("save store: " + path.string() + " is damaged (" + reason + "); kept it as " +
                 kept.string() + " and started a fresh store");
    return true;
}

// The first of the file and its side files that is a link; empty when none is.
std::string LinkedEntry(const fs::path& path) {
    for (const char* side : {"", "-wal", "-shm"}) {
        const fs::path entry = WithSuffix(path, side);
        struct stat st {};
        if (lstat(entry.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return savefolder::Refusal(entry);
    }
    return {};
}

// A side file that is not a file (a directory, a FIFO) holds no progress: it goes aside under a
// name of its own, so SQLite can make a proper one. False (and logged) when it cannot be moved.
bool SetAsideOddSideFiles(const fs::path& path) {
    for (const char* side : {"-wal", "-shm"}) {
        const fs::path entry = WithSuffix(path, side);
        const std::string refusal = savefolder::Refusal(entry);
        if (refusal.empty()) continue;
        const std::string base = entry.string() + ".damaged-" + Timestamp();
        int err = 0;
        bool moved = false;
        for (int n = 1; n <= 1000 && !moved; ++n) {
            const fs::path kept =
                n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
            moved = RenameNoReplace(entry, kept, &err);
            if (moved)
                Log::Warning("save store: " + refusal + "; moved it aside as " + kept.string());
            else if (err != EEXIST)
                break;
        }
        if (!moved) {
            Log::Error("save store: " + refusal + " and cannot be moved aside (" +
                       std::generic_category().message(err) +
                       "); progress this run will not be saved");
            return false;
        }
    }
    return true;
}

}  // namespace

std::string_view Describe(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::None:
            return "writes reach the save file";
        case SaveProblem::DiskFull:
            return "the disk is full";
        case SaveProblem::ReadOnlyFolder:
            return "the save folder is read-only";
        case SaveProblem::ReadOnlyFile:
            return "the save file is read-only";
        case SaveProblem::InUse:
            return "the save file is in use by another program";
        case SaveProblem::CannotOpen:
            return "the save file cannot be opened";
        case SaveProblem::DiskError:
            return "the disk reported an error";
        case SaveProblem::Link:
            return "a save file is a link to another place";
    }
    return "the save file cannot be written";
}

SaveStore::SaveStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SaveStore::~SaveStore() = default;

std::unique_ptr<SaveStore> SaveStore::InMemory() {
    return std::unique_ptr<SaveStore>(new SaveStore(std::make_unique<Impl>()));
}

std::unique_ptr<SaveStore> SaveStore::Open(const fs::path& path) {
    auto impl = std::make_unique<Impl>();
    // Whatever happens below, the game gets a working store; without a file it lives in memory.
    const auto make = [&] { return std::unique_ptr<SaveStore>(new SaveStore(std::move(impl))); };
    // The file stays untouched; the store keeps the values in memory and says why.
    const auto off = [&](SaveProblem problem, const std::string& why) {
        impl->path = path;
        impl->SavingOff(problem, why);
        return make();
    };

    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);

    // The file and its side files belong to the save folder: a link in their place is refused (it
    // would send the progress to another file), and anything else that is not a file is set
    // aside before SQLite sees it (opening a FIFO would hang the start).
    if (const std::string link = LinkedEntry(path); !link.empty()) {
        Log::Error("save store: " + link + "; progress this run will not be saved");
        return off(SaveProblem::Link, link);
    }
    if (!SetAsideOddSideFiles(path))
        return off(SaveProblem::CannotOpen, "a side file is not a file");
    if (const std::string odd = savefolder::Refusal(path); !odd.empty()) {
        if (!MoveAside(path, odd.substr(path.string().size() + 1)))
            return off(SaveProblem::CannotOpen, odd);
    }

    std::string reason;
    OpenError failure{SQLITE_OK, ""};
    OpenResult result = impl->OpenFile(path, &reason, &failure);
    if (result == OpenResult::Ok) {
        impl->StartCheckpointer();
        impl->ProbeRoom();
        return make();
    }
    if (result == OpenResult::Busy) {
        // Another process holds the file; renaming it aside would steal its progress.
        Log::Error("save store: " + path.string() + " is in use (" + reason +
                   "); progress this run will not be saved");
        return off(SaveProblem::InUse, reason);
    }

    if (!Exists(path)) {
        Log::Error("save store: cannot create " + path.string() + " (" + reason +
                   "); progress this run will not be saved");
        return off(ReadOnlyStore(path) ? SaveProblem::ReadOnlyFolder : SaveProblem::CannotOpen,
                   reason);
    }

    if (result == OpenResult::Unusable) {
        const SaveProblem problem = Classify(failure.rc, failure.sysErrno, path);
        if (OpenStep readError = impl->LoadReadOnly(path)) {
            Log::Error("save store: cannot open " + path.string() + " (" + reason +
                       "), nor read it (" + readError->what +
                       "); leaving it untouched, progress this run will not be saved");
            return off(problem, reason);
        }
        Log::Warning("save store: cannot write to " + path.string() + ": " +
                     std::string(Describe(problem)) + " (" + reason + "); loaded its " +
                     std::to_string(impl->values.size()) +
                     " values read-only, saving is off this run");
        return off(problem, reason);
    }

    if (!MoveAside(path, reason))
        return off(ReadOnlyStore(path) ? SaveProblem::ReadOnlyFolder : SaveProblem::CannotOpen,
                   reason);

    result = impl->OpenFile(path, &reason, &failure);
    if (result != OpenResult::Ok) {
        Log::Error("save store: cannot create a fresh store at " + path.string() + " (" + reason +
                   "); progress this run will not be saved");
        return off(Classify(failure.rc, failure.sysErrno, path), reason);
    }
    impl->StartCheckpointer();
    impl->ProbeRoom();
    return make();
}

fs::path SaveStore::DefaultPath() {
    // Relative XDG paths are invalid by the base-directory rules and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "stuntcity" / "save.db";
    fs::path home;
    if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
    }
    return home / ".local" / "share" / "stuntcity" / "save.db";
}

int32_t SaveStore::ReadInt(std::string_view key, int32_t defaultValue) const {
    const auto* v = std::get_if<int32_t>(impl_->Find(key));
    return v != nullptr ? *v : defaultValue;
}

void SaveStore::WriteInt(std::string_view key, int32_t value) {
    impl_->Set(key, Value(value));
    impl_->Persist(key);
}

std::string SaveStore::ReadText(std::string_view key, std::string_view defaultValue) const {
    const auto* v = std::get_if<std::string>(impl_->Find(key));
    return v != nullptr ? *v : std::string(defaultValue);
}

void SaveStore::WriteText(std::string_view key, std::string_view value) {
    impl_->Set(key, Value(std::string(value)));
    impl_->Persist(key);
}

bool SaveStore::Contains(std::string_view key) const {
    return impl_->Find(key) != nullptr;
}

void SaveStore::Erase(std::string_view key) {
    // A key absent from memory is absent from the file too, unless its erase is still waiting.
    if (!impl_->Remove(key) && !impl_->waiting.contains(key)) return;
    impl_->Persist(key);
}

const SaveStore::Values& SaveStore::All() const {
    return impl_->values;
}

const SaveHealth& SaveStore::health() const {
    return impl_->health;
}

bool SaveStore::Retry() {
    return impl_->Flush();
}

void SaveStore::AfterFrame() {
    Impl& i = *impl_;
    if (i.checkpointer && i.checkpointer->HasNews()) i.LogWorkerNews();
    if (i.RetryDue()) i.Flush();
}

}  // namespace sc
