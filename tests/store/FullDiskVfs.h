/*
 * Puts a wrapper between SQLite and its real default file system by copying that file system's
 * method table and replacing entries with forwarders. Opening a file builds a wrapper around the
 * real handle, and the shared table kMethods unwraps it again on each later call. Only the write
 * entry asks Take for room; reads, syncs, truncation, locks and shared memory pass straight
 * through. The budget and the count of refusals are atomics shared by the files opened through one
 * object. That object must outlive the connections using it, because both the registered table and
 * the open handles point back into it.
 */
#pragma once
// An SQLite file system over the real one that behaves like a disk filling up: once a budget of
// bytes is spent every write fails with SQLITE_FULL, until the budget is lifted. Registered as the
// default while it lives, so a store opened meanwhile uses it without knowing.
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <limits>

namespace sc::test {

class FullDiskVfs {
  public:
    FullDiskVfs() {
        // A null name asks SQLite for its current default, the one to wrap here and to put back in
        // the destructor.
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.iVersion = 2;
        // SQLite allocates this many bytes per open file, so one block holds the wrapper and,
        // right behind it, the real handle. With a 24-byte File and a real size of 120 it asks for
        // 144.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.zName = "fulldisk";
        // The callbacks are plain functions that receive only the sqlite3_vfs pointer; Real and
        // Open get back to the object through this field.
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        vfs_.xDelete = [](sqlite3_vfs* v, const char* n, int sync) {
            return Real(v)->xDelete(Real(v), n, sync);
        };
        vfs_.xAccess = [](sqlite3_vfs* v, const char* n, int flags, int* out) {
            return Real(v)->xAccess(Real(v), n, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* n, int size, char* out) {
            return Real(v)->xFullPathname(Real(v), n, size, out);
        };
        vfs_.xDlOpen = nullptr;
        vfs_.xDlError = nullptr;
        vfs_.xDlSym = nullptr;
        vfs_.xDlClose = nullptr;
        vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) {
            return Real(v)->xRandomness(Real(v), n, out);
        };
        vfs_.xSleep = [](sqlite3_vfs* v, int us) { return Real(v)->xSleep(Real(v), us); };
        vfs_.xCurrentTime = [](sqlite3_vfs* v, double* t) {
            return Real(v)->xCurrentTime(Real(v), t);
        };
        vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) {
            return Real(v)->xGetLastError(Real(v), n, out);
        };
        vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* t) {
            return Real(v)->xCurrentTimeInt64(Real(v), t);
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDiskVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    // SQLite keeps the address of vfs_, and pAppData holds the address of the object, so a copy
    // would carry pointers to the original.
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    // From now on that many more bytes are written, then every write fails.
    void Limit(int64_t bytes) { budget_ = bytes; }
    void Lift() { budget_ = kUnlimited; }
    int64_t refused() const { return refused_; }

  private:
    // The largest value doubles as the mark for no limit: Take never subtracts from it, so it
    // cannot count down by accident.
    static constexpr int64_t kUnlimited = std::numeric_limits<int64_t>::max();
    // `base` has to stay first: SQLite hands the callbacks a sqlite3_file*, which they cast back
    // to File*.
    struct File {
        sqlite3_file base;
        FullDiskVfs* owner;
        sqlite3_file* real;
    };
    static sqlite3_vfs* Real(sqlite3_vfs* v) {
        return static_cast<FullDiskVfs*>(v->pAppData)->real_;
    }
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    // Reserves room for a whole write or refuses it, so no write is cut in half. After Limit(6000)
    // a write of 4096 leaves 1904; another of 4096 is refused and spends nothing, and one of 24
    // still passes.
    bool Take(int bytes) {
        int64_t left = budget_.load();
        while (left != kUnlimited) {
            if (left < bytes) {
                ++refused_;
                return false;
            }
            // If another thread changed the budget meanwhile, the exchange fails and reloads
            // `left`, and the loop checks again, also for a limit just lifted.
            if (budget_.compare_exchange_weak(left, left - bytes)) return true;
        }
        return true;
    }

    static int Open(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* file = reinterpret_cast<File*>(f);
        file->owner = static_cast<FullDiskVfs*>(v->pAppData);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        const int rc = Real(v)->xOpen(Real(v), name, file->real, flags, outFlags);
        // SQLite calls xClose even after a failed open if pMethods is set, so the wrapper shows
        // methods only when the real handle has them.
        file->base.pMethods = file->real->pMethods != nullptr ? &kMethods : nullptr;
        return rc;
    }

    static const sqlite3_io_methods kMethods;

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
    std::atomic<int64_t> budget_{kUnlimited};
    std::atomic<int64_t> refused_{0};
};

// Out of the class body: its lambdas reach members of the finished class.
inline const sqlite3_io_methods FullDiskVfs::kMethods = {
    3,
    [](sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); },
    [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
        return R(f)->pMethods->xRead(R(f), p, n, o);
    },
    [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
        // Refused before the real file is touched, so its old bytes stay as they were.
        if (!reinterpret_cast<File*>(f)->owner->Take(n)) return SQLITE_FULL;
        return R(f)->pMethods->xWrite(R(f), p, n, o);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return R(f)->pMethods->xTruncate(R(f), size); },
    [](sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); },
    [](sqlite3_file* f, int lock) { return R(f)->pMethods->xLock(R(f), lock); },
    [](sqlite3_file* f, int lock) { return R(f)->pMethods->xUnlock(R(f), lock); },
    [](sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); },
    [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); },
    [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return R(f)->pMethods->xShmMap(R(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
    },
    [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); },
    [](sqlite3_file* f, int deleteFlag) { return R(f)->pMethods->xShmUnmap(R(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
        return R(f)->pMethods->xFetch(R(f), o, n, out);
    },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); },
};

}  // namespace sc::test
