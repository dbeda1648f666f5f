#include "platform/store/SaveStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "platform/core/Log.h"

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

enum class OpenResult { Ok, Damaged, Busy };

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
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

// Why opening stopped. `rc` tells a file another process holds from a damaged one.
struct OpenError {
    int rc;
    std::string what;
};
using OpenStep = std::optional<OpenError>;

OpenStep DbFailure(sqlite3* db, int rc, std::string_view prefix = {}) {
    return OpenError{rc, std::string(prefix) + DbError(db, rc)};
}

// SQLite deletes the side files of a file it does not recognise, so such a file is never handed to
// it: its -wal may be all that is left of the progress.
OpenStep CheckHeader(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size == 0) return {};
    unsigned char head[20] = {};
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) return {};
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (size < 100 || got != sizeof head || std::memcmp(head, "SQLite format 3", 16) != 0)
        return OpenError{SQLITE_NOTADB, "not a database file"};
    // The file format's write and read versions: 1 (rollback journal) or 2 (WAL). SQLite opens a
    // file with a higher write version read-only, so every write of the run would fail.
    if (head[18] < 1 || head[18] > 2 || head[19] < 1 || head[19] > 2)
        return OpenError{SQLITE_NOTADB, "unknown file format version"};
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
// commits, and it never corrupts the file. Syncing every commit would cost milliseconds.
OpenStep SetPragmas(sqlite3* db) {
    const int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr,
                                nullptr, nullptr);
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
    // Keys whose file row lags memory after a failed write; retried on the next good write.
    std::unordered_set<std::string, KeyHash, std::equal_to<>> unsaved;
    bool failing = false;
    int failedWrites = 0;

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
    // Opens `path` and loads it; on anything but Ok the handle is closed again.
    OpenResult OpenFile(const fs::path& file, std::string* reason);
    bool PersistRow(std::string_view key, std::string* error);

  private:
    OpenStep Connect(const fs::path& file);
    OpenStep LoadValues();
    OpenStep PrepareStatements();
    OpenResult Abandon(OpenError error, std::string* reason);
};

OpenStep SaveStore::Impl::Connect(const fs::path& file) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return DbFailure(db.get(), rc, "cannot open: ");
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), 1000);
    // Until the file proves sound, closing must not fold the WAL into it (nor delete the WAL).
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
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

OpenResult SaveStore::Impl::Abandon(OpenError error, std::string* reason) {
    *reason = std::move(error.what);
    upsert.reset();
    erase.reset();
    db.reset();
    values.clear();
    return IsBusy(error.rc) ? OpenResult::Busy : OpenResult::Damaged;
}

OpenResult SaveStore::Impl::OpenFile(const fs::path& file, std::string* reason) {
    // Everything up to the journal switch only reads: a file found damaged is kept byte for byte.
    bool fresh = false;
    OpenStep error = CheckHeader(file);
    if (!error) error = Connect(file);
    if (!error) error = CheckIntegrity(db.get());
    if (!error) error = CheckSchema(db.get(), &fresh);
    if (!error && !fresh) error = LoadValues();
    if (!error) error = SetPragmas(db.get());
    if (!error && fresh) error = CreateSchema(db.get());
    if (!error) error = PrepareStatements();
    if (error) return Abandon(std::move(*error), reason);

    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    path = file;
    return OpenResult::Ok;
}

bool SaveStore::Impl::PersistRow(std::string_view key, std::string* error) {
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
    *error = DbError(db.get(), rc);
    return false;
}

void SaveStore::Impl::Persist(std::string_view key) {
    if (!db) return;
    std::string error;
    if (!PersistRow(key, &error)) {
        unsaved.emplace(key);
        ++failedWrites;
        // One line per failure streak: a full disk must not flood the log on every write.
        if (!failing)
            Log::Error("save store: cannot write '" + std::string(key) + "' to " + path.string() +
                       ": " + error + "; keeping the value in memory");
        failing = true;
        return;
    }
    if (!unsaved.empty()) unsaved.erase(std::string(key));
    for (auto it = unsaved.begin(); it != unsaved.end();) {
        if (PersistRow(*it, &error))
            it = unsaved.erase(it);
        else
            ++it;
    }
    if (failing && unsaved.empty()) {
        Log::Info("save store: writes to " + path.string() + " work again after " +
                  std::to_string(failedWrites) + " failed");
        failing = false;
        failedWrites = 0;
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

}  // namespace

SaveStore::SaveStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SaveStore::~SaveStore() = default;

std::unique_ptr<SaveStore> SaveStore::InMemory() {
    return std::unique_ptr<SaveStore>(new SaveStore(std::make_unique<Impl>()));
}

std::unique_ptr<SaveStore> SaveStore::Open(const fs::path& path) {
    auto impl = std::make_unique<Impl>();
    // Whatever happens below, the game gets a working store; without a file it lives in memory.
    const auto make = [&] { return std::unique_ptr<SaveStore>(new SaveStore(std::move(impl))); };

    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);

    std::string reason;
    OpenResult result = impl->OpenFile(path, &reason);
    if (result == OpenResult::Ok) return make();
    if (result == OpenResult::Busy) {
        // Another process holds the file; renaming it aside would steal its progress.
        Log::Error("save store: " + path.string() + " is in use (" + reason +
                   "); progress this run will not be saved");
        return make();
    }

    if (!Exists(path)) {
        Log::Error("save store: cannot create " + path.string() + " (" + reason +
                   "); progress this run will not be saved");
        return make();
    }

    if (!MoveAside(path, reason)) return make();

    result = impl->OpenFile(path, &reason);
    if (result != OpenResult::Ok)
        Log::Error("save store: cannot create a fresh store at " + path.string() + " (" + reason +
                   "); progress this run will not be saved");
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
    // A key absent from memory is absent from the file too, unless its erase failed earlier.
    if (!impl_->Remove(key) && !impl_->unsaved.contains(key)) return;
    impl_->Persist(key);
}

const SaveStore::Values& SaveStore::All() const {
    return impl_->values;
}

}  // namespace sc
