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
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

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

using Entry = std::pair<const std::string, SaveStore::Value>;

// Open-addressing index over the map's nodes, looked up by string_view: reads never build a
// std::string, and a flat probe stays cheap even in unoptimised builds. Map nodes never move, so
// the pointers stay valid until their key is erased.
class KeyIndex {
  public:
    static size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

    Entry* Find(std::string_view key) const {
        if (count_ == 0) return nullptr;
        const size_t h = Hash(key);
        const size_t mask = mask_;
        const Slot* slots = data_;
        for (size_t i = h & mask; slots[i].entry != nullptr; i = (i + 1) & mask) {
            const std::string& k = slots[i].entry->first;
            if (slots[i].hash == h && k.size() == key.size() &&
                (key.empty() || std::memcmp(k.data(), key.data(), key.size()) == 0))
                return slots[i].entry;
        }
        return nullptr;
    }

    // `entry` must not be indexed yet.
    void Insert(Entry* entry) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Place({Hash(entry->first), entry});
        ++count_;
    }

    void Erase(std::string_view key) {
        if (slots_.empty()) return;
        const size_t h = Hash(key);
        const size_t mask = slots_.size() - 1;
        size_t i = h & mask;
        for (; slots_[i].entry != nullptr; i = (i + 1) & mask)
            if (slots_[i].hash == h && slots_[i].entry->first == key) break;
        if (slots_[i].entry == nullptr) return;
        // Backward-shift deletion: pull later members of the probe run into the hole.
        for (size_t j = (i + 1) & mask; slots_[j].entry != nullptr; j = (j + 1) & mask) {
            const size_t home = slots_[j].hash & mask;
            const bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
            if (movable) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = {};
        --count_;
    }

    void Clear() {
        slots_.clear();
        data_ = nullptr;
        mask_ = 0;
        count_ = 0;
    }

  private:
    struct Slot {
        size_t hash = 0;
        Entry* entry = nullptr;
    };

    void Place(Slot slot) {
        const size_t mask = slots_.size() - 1;
        size_t i = slot.hash & mask;
        while (slots_[i].entry != nullptr) i = (i + 1) & mask;
        slots_[i] = slot;
    }

    void Grow() {
        std::vector<Slot> old =
            std::exchange(slots_, std::vector<Slot>(std::max<size_t>(16, slots_.size() * 2)));
        data_ = slots_.data();
        mask_ = slots_.size() - 1;
        for (const Slot& slot : old)
            if (slot.entry != nullptr) Place(slot);
    }

    std::vector<Slot> slots_;
    // Cached for Find, which runs on every read.
    const Slot* data_ = nullptr;
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace

struct SaveStore::Impl {
    fs::path path;  // empty for a store with no file
    DbPtr db;
    StmtPtr upsert;
    StmtPtr erase;
    std::unordered_map<std::string, Value> values;  // only changed through Set/Remove
    KeyIndex index;
    // Keys whose file row lags memory after a failed write; retried on the next good write.
    std::unordered_set<std::string> unsaved;
    bool failing = false;
    int failedWrites = 0;

    void Set(std::string_view key, Value value) {
        if (Entry* e = index.Find(key)) {
            e->second = std::move(value);
            return;
        }
        index.Insert(&*values.emplace(std::string(key), std::move(value)).first);
    }
    bool Remove(std::string_view key) {
        if (index.Find(key) == nullptr) return false;
        index.Erase(key);
        values.erase(std::string(key));
        return true;
    }
    void Persist(std::string_view key);
    // Opens `path` and loads it; on anything but Ok the handle is closed again.
    OpenResult OpenFile(const fs::path& file, std::string* reason);
    bool PersistRow(std::string_view key, std::string* error);
};

OpenResult SaveStore::Impl::OpenFile(const fs::path& file, std::string* reason) {
    const auto fail = [&](int rc, std::string what) {
        *reason = std::move(what);
        upsert.reset();
        erase.reset();
        db.reset();
        values.clear();
        index.Clear();
        return IsBusy(rc) ? OpenResult::Busy : OpenResult::Damaged;
    };

    // SQLite deletes the side files of a file it does not recognise, so such a file is never
    // handed to it: its -wal may be all that is left of the progress.
    {
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        if (!ec && size > 0) {
            char magic[16] = {};
            std::FILE* f = std::fopen(file.c_str(), "rb");
            const size_t got = f != nullptr ? std::fread(magic, 1, sizeof magic, f) : 0;
            if (f != nullptr) std::fclose(f);
            if (f != nullptr && (size < 100 || got != sizeof magic ||
                                 std::memcmp(magic, "SQLite format 3", sizeof magic) != 0))
                return fail(SQLITE_NOTADB, "not a database file");
        }
    }

    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return fail(rc, "cannot open: " + DbError(db.get(), rc));
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), 1000);
    // Until the file proves sound, closing must not fold the WAL into it (nor delete the WAL).
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Everything up to the journal switch only reads: a file found damaged is kept byte for byte.
    {
        StmtPtr check = Prepare(db.get(), "PRAGMA quick_check", &rc);
        if (rc != SQLITE_OK) return fail(rc, DbError(db.get(), rc));
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail(rc, "integrity check failed: " + DbError(db.get(), rc));
        std::string first = ColumnText(check.get(), 0);
        if (first != "ok") {
            // The report spans lines; the log keeps one line per event.
            for (auto& c : first)
                if (c == '\n') c = ' ';
            return fail(rc, "integrity check failed: " + first);
        }
    }

    bool fresh = false;
    {
        // The only layout this build reads; anything else is someone else's file or damage.
        StmtPtr info = Prepare(db.get(), "SELECT name, type, pk FROM pragma_table_info('kv')", &rc);
        if (rc != SQLITE_OK) return fail(rc, DbError(db.get(), rc));
        struct Column {
            const char* name;
            const char* type;
            int pk;
        };
        static constexpr Column kExpected[] = {{"key", "TEXT", 1},
                                               {"kind", "INTEGER", 0},
                                               {"ival", "INTEGER", 0},
                                               {"tval", "TEXT", 0}};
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
        if (rc != SQLITE_DONE) return fail(rc, DbError(db.get(), rc));
        if (count == 0) {
            StmtPtr any = Prepare(db.get(), "SELECT count(*) FROM sqlite_schema", &rc);
            if (rc != SQLITE_OK) return fail(rc, DbError(db.get(), rc));
            rc = sqlite3_step(any.get());
            if (rc != SQLITE_ROW) return fail(rc, DbError(db.get(), rc));
            if (sqlite3_column_int(any.get(), 0) != 0)
                return fail(SQLITE_OK, "unexpected schema: no kv table");
            fresh = true;
        } else if (!matches || count != std::size(kExpected)) {
            return fail(SQLITE_OK, "unexpected schema: kv table has other columns");
        }
    }

    if (!fresh) {
        StmtPtr load = Prepare(db.get(), "SELECT key, kind, ival, tval FROM kv", &rc);
        if (rc != SQLITE_OK) return fail(rc, DbError(db.get(), rc));
        while ((rc = sqlite3_step(load.get())) == SQLITE_ROW) {
            const std::string key = ColumnText(load.get(), 0);
            const int kind = sqlite3_column_int(load.get(), 1);
            if (kind == kKindInt) {
                const sqlite3_int64 v = sqlite3_column_int64(load.get(), 2);
                if (sqlite3_column_type(load.get(), 2) != SQLITE_INTEGER ||
                    v < std::numeric_limits<int32_t>::min() ||
                    v > std::numeric_limits<int32_t>::max())
                    return fail(SQLITE_OK, "bad int value for key '" + key + "'");
                Set(key, Value(static_cast<int32_t>(v)));
            } else if (kind == kKindText) {
                Set(key, Value(ColumnText(load.get(), 3)));
            } else {
                return fail(SQLITE_OK, "unknown value kind " + std::to_string(kind) + " for key '" +
                                           key + "'");
            }
        }
        if (rc != SQLITE_DONE) return fail(rc, DbError(db.get(), rc));
    }

    // WAL with synchronous=NORMAL: a commit is in the WAL file (the OS page cache) before the call
    // returns, so it survives the game being killed or crashing; only power loss can drop the last
    // commits, and it never corrupts the file. Syncing every commit would cost milliseconds.
    rc = sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, DbError(db.get(), rc));
    if (fresh) {
        rc = sqlite3_exec(db.get(),
                          "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                          "ival INTEGER, tval TEXT)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot create table: " + DbError(db.get(), rc));
    }

    upsert = Prepare(db.get(),
                     "INSERT INTO kv(key, kind, ival, tval) VALUES(?1, ?2, ?3, ?4) "
                     "ON CONFLICT(key) DO UPDATE SET kind = ?2, ival = ?3, tval = ?4",
                     &rc);
    if (rc != SQLITE_OK) return fail(rc, DbError(db.get(), rc));
    erase = Prepare(db.get(), "DELETE FROM kv WHERE key = ?1", &rc);
    if (rc != SQLITE_OK) return fail(rc, DbError(db.get(), rc));

    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    path = file;
    return OpenResult::Ok;
}

bool SaveStore::Impl::PersistRow(std::string_view key, std::string* error) {
    const Entry* entry = index.Find(key);
    sqlite3_stmt* s = entry == nullptr ? erase.get() : upsert.get();
    StmtUse use(s);
    int rc = BindText(s, 1, key);
    if (rc == SQLITE_OK && entry != nullptr) {
        if (const auto* i = std::get_if<int32_t>(&entry->second)) {
            rc = sqlite3_bind_int(s, 2, kKindInt);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 3, *i);
            if (rc == SQLITE_OK) rc = sqlite3_bind_null(s, 4);
        } else {
            rc = sqlite3_bind_int(s, 2, kKindText);
            if (rc == SQLITE_OK) rc = sqlite3_bind_null(s, 3);
            if (rc == SQLITE_OK) rc = BindText(s, 4, std::get<std::string>(entry->second));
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

    // Keep the damaged file and its WAL side files together under one new name.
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
            return make();
        }
    }
    for (const char* side : {"-wal", "-shm"}) {
        const fs::path from = WithSuffix(path, side);
        if (!Exists(from)) continue;
        if (!RenameNoReplace(from, WithSuffix(kept, side), &err)) {
            // A stale side file must not be replayed into the fresh store.
            fs::path aside = WithSuffix(kept, std::string(side) + "-" + Timestamp());
            if (!RenameNoReplace(from, aside, &err))
                Log::Error("save store: cannot move " + from.string() + " aside (" +
                           std::generic_category().message(err) + ")");
        }
    }
    Log::Warning("save store: " + path.string() + " is damaged (" + reason + "); kept it as " +
                 kept.string() + " and started a fresh store");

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
    const Entry* e = impl_->index.Find(key);
    const auto* v = e != nullptr ? std::get_if<int32_t>(&e->second) : nullptr;
    return v != nullptr ? *v : defaultValue;
}

void SaveStore::WriteInt(std::string_view key, int32_t value) {
    impl_->Set(key, Value(value));
    impl_->Persist(key);
}

std::string SaveStore::ReadText(std::string_view key, std::string_view defaultValue) const {
    const Entry* e = impl_->index.Find(key);
    const auto* v = e != nullptr ? std::get_if<std::string>(&e->second) : nullptr;
    return v != nullptr ? *v : std::string(defaultValue);
}

void SaveStore::WriteText(std::string_view key, std::string_view value) {
    impl_->Set(key, Value(std::string(value)));
    impl_->Persist(key);
}

bool SaveStore::Contains(std::string_view key) const {
    return impl_->index.Find(key) != nullptr;
}

void SaveStore::Erase(std::string_view key) {
    // A key absent from memory is absent from the file too, unless its erase failed earlier.
    if (!impl_->Remove(key) && !impl_->unsaved.contains(std::string(key))) return;
    impl_->Persist(key);
}

const std::unordered_map<std::string, SaveStore::Value>& SaveStore::All() const {
    return impl_->values;
}

}  // namespace sc
