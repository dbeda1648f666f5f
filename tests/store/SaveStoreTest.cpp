/*
 * Drives SaveStore through its public calls and checks four things around it: the values it
 * answers, its health, the log lines and what is left in the folder. Each fixture test starts in a
 * folder of its own, harms the file or its surroundings where the case asks for it, and reopens
 * the store to see what really reached the disk. Work that would disturb the test process, such as
 * a kill, a size limit or a change of user, runs in a child that reports each failed check by its
 * own exit code. The log is shared by the whole process, so it is cleared before the lines of a
 * case are judged.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/SaveStore.h"
#include "tests/store/ChildProcess.h"
#include "tests/store/FullDiskVfs.h"
#include "tests/store/SmallDisk.h"

namespace sc {
namespace {

namespace fs = std::filesystem;
using test::GiveAway;
using test::RunAsUser;
using test::RunInChild;
using namespace std::string_literals;

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// care must tell the two apart themselves.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same seed gives the same bytes on each run, so a failure can be repeated. Bits 16 to 23 are
// taken because the lowest bits of this kind of generator repeat after very few steps.
std::string Garbage(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (auto& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// Runs SQL on a raw connection, for building files the store did not write.
void RawExec(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The rows of a store file as another program sees them, through SQLite's own file system (not
// a test's shim). `mainFileOnly` reads the file itself, ignoring its log: what checkpoints folded.
std::map<std::string, std::string> FileRows(const fs::path& p, bool mainFileOnly = false) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    // With immutable=1 SQLite takes the file as unchanging and neither reads its log nor locks it,
    // so rows that still sit in the -wal are missing from the result.
    const std::string name =
        mainFileOnly ? "file:" + p.string() + "?mode=ro&immutable=1" : p.string();
    if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, "unix") ==
        SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // The integer column wins if it is set, else the text is taken. Both come back as text, so
        // a stored 299 is compared as "299". If the table cannot be read the map stays empty.
        if (sqlite3_prepare_v2(db, "SELECT key, coalesce(ival, tval) FROM kv", -1, &s, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW)
                rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        }
        sqlite3_finalize(s);
    }
    // SQLite hands out a connection even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return rows;
}

// Counts instead of just finding, so that a test can show a streak of failures is logged once and
// not once per write.
size_t LogLinesWith(std::string_view text) {
    return static_cast<size_t>(
        std::count_if(Log::Lines().begin(), Log::Lines().end(),
                      [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// Gives each test a folder path of its own. The `nested` level is not created here, so a test that
// opens a store straight away also shows that missing parent folders get made; tests that plant a
// file first must create it.
class SaveStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for repeats of one test within a process.
        static int counter = 0;
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Names of parameterised tests contain slashes, which would turn into extra folder levels.
        for (auto& c : name)
            if (c == '/') c = '_';
        dir_ = fs::path(testing::TempDir()) / ("savestore-" + std::to_string(getpid()) + "-" +
                                               std::to_string(++counter) + "-" + name);
        fs::remove_all(dir_);
        file_ = dir_ / "nested" / "save.db";
        Log::Clear();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Kept copies of damaged files: the main copy only, not its -wal/-shm.
    std::vector<fs::path> DamagedCopies() const {
        std::vector<fs::path> out;
        // With an error code the iterator of a missing folder is simply empty, so the result is an
        // empty list and not an exception.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(file_.parent_path(), ec)) {
            const std::string n = e.path().filename().string();
            if (n.starts_with("save.db.damaged-") && !n.ends_with("-wal") && !n.ends_with("-shm"))
                out.push_back(e.path());
        }
        return out;
    }

    fs::path dir_;
    fs::path file_;
};

// The same behaviour is expected from a store with and without a file, and after reopening.
enum class Backing { Memory, File, FileReopened };
// ctest names value-parameterised cases by their printed value (gtest's own names would
// carry the value as a trailing comment), so each case prints as a bare, stable word.
void PrintTo(Backing b, std::ostream* os) {
    switch (b) {
        case Backing::Memory:
            *os << "Memory";
            return;
        case Backing::File:
            *os << "File";
            return;
        case Backing::FileReopened:
            *os << "FileReopened";
            return;
    }
}

// Runs one test body against the three backings. Bodies do their writing inside Prepared, so that
// for FileReopened everything read afterwards has gone through the file.
class SaveStoreOpsTest : public SaveStoreTest, public testing::WithParamInterface<Backing> {
  protected:
    std::unique_ptr<SaveStore> Make() {
        return GetParam() == Backing::Memory ? SaveStore::InMemory() : SaveStore::Open(file_);
    }
    // Applies the writes, then (for FileReopened) reads from a fresh instance of the file.
    std::unique_ptr<SaveStore> Prepared(const std::function<void(SaveStore&)>& writes) {
        auto store = Make();
        writes(*store);
        if (GetParam() != Backing::FileReopened) return store;
        // The writing instance is closed before the next one opens, so the two never share the
        // file here.
        store.reset();
        return SaveStore::Open(file_);
    }
};

// A key holds one value of one kind. The last write wins even when it changes the kind, and a read
// of the other kind answers with the caller's default.
TEST_P(SaveStoreOpsTest, ReadsReturnWrittenValueOrDefaultOnKindMismatch) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    auto store = Prepared([&](SaveStore& s) {
        s.WriteInt("int", 42);
        s.WriteInt("min", kMin);
        s.WriteInt("max", kMax);
        s.WriteInt("zero", 0);
        s.WriteText("text", "hello");
        s.WriteText("empty", "");
        s.WriteInt("int-then-text", 5);
        s.WriteText("int-then-text", "five");
        s.WriteText("text-then-int", "six");
        s.WriteInt("text-then-int", 6);
        s.WriteInt("overwritten", 1);
        s.WriteInt("overwritten", 2);
        s.WriteInt("Case", 1);
        s.WriteInt("case", 2);
        s.WriteInt("erased", 9);
        s.Erase("erased");
        s.Erase("never-written");
    });

    struct Case {
        const char* key;
        std::optional<int32_t> asInt;  // nullopt: ReadInt must return the default
        std::optional<std::string> asText;
    };
    const Case cases[] = {
        {"int", 42, std::nullopt},
        {"min", kMin, std::nullopt},
        {"max", kMax, std::nullopt},
        {"zero", 0, std::nullopt},
        {"text", std::nullopt, "hello"},
        {"empty", std::nullopt, ""},
        {"int-then-text", std::nullopt, "five"},
        {"text-then-int", 6, std::nullopt},
        {"overwritten", 2, std::nullopt},
        {"Case", 1, std::nullopt},
        {"case", 2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(store->Contains(c.key));
        // Two different defaults tell a stored value from a default that happens to match.
        EXPECT_EQ(store->ReadInt(c.key, -7), c.asInt.value_or(-7));
        EXPECT_EQ(store->ReadInt(c.key, 13), c.asInt.value_or(13));
        EXPECT_EQ(store->ReadText(c.key, "dflt"), c.asText.value_or("dflt"));
        EXPECT_EQ(store->ReadText(c.key, "other"), c.asText.value_or("other"));
    }
    // "CASE" differs from two stored keys only in its letters' case, and "in" is the start of
    // "int": a lookup has to match the whole key exactly. The empty key counts as absent too, as
    // nobody wrote it.
    for (const char* missing : {"erased", "never-written", "CASE", "in", ""}) {
        SCOPED_TRACE(missing);
        EXPECT_FALSE(store->Contains(missing));
        EXPECT_EQ(store->ReadInt(missing, 77), 77);
        EXPECT_EQ(store->ReadText(missing, "none"), "none");
    }
    // The table lists each surviving key once, so equal sizes show that neither an erased key nor
    // the earlier kind of a changed one is still counted.
    EXPECT_EQ(store->All().size(), std::size(cases));
    EXPECT_EQ(store->All().at("text"), SaveStore::Value("hello"s));
    EXPECT_EQ(store->All().at("int"), SaveStore::Value(int32_t{42}));
}

// Uses each string both as a key and inside a text, which covers SQL quoting, wildcards, an
// embedded NUL and bytes that are not valid UTF-8.
TEST_P(SaveStoreOpsTest, KeysAndTextsAreStoredVerbatim) {
    const std::string tricky[] = {
        "",
        "'",
        "\"quoted\"",
        "it's",
        "x'); DROP TABLE kv; --",
        "%_*?[]\\",
        "NULL",
        "пробег·🚗·距離",
        "with\0nul"s,
        " padded ",
        std::string(5000, 'k'),
        "\xff\xfe not utf-8",
    };
    auto store = Prepared([&](SaveStore& s) {
        for (const auto& k : tricky) {
            s.WriteText(k, "v:" + k);
            // A second entry per string, holding the key's length in bytes: for "it's" the key is
            // "i:it's" and the value 4. Hence the factor of two in the size check below.
            s.WriteInt("i:" + k, static_cast<int32_t>(k.size()));
        }
    });
    EXPECT_EQ(store->All().size(), 2 * std::size(tricky));
    for (const auto& k : tricky) {
        // Shortened, or the key of 5000 letters would flood a failure message.
        SCOPED_TRACE(k.substr(0, 40));
        EXPECT_EQ(store->ReadText(k), "v:" + k);
        EXPECT_EQ(store->ReadInt("i:" + k, -1), static_cast<int32_t>(k.size()));
    }
    // The NUL is part of the key, not its end.
    EXPECT_FALSE(store->Contains("with"));
}

INSTANTIATE_TEST_SUITE_P(, SaveStoreOpsTest,
                         testing::Values(Backing::Memory, Backing::File, Backing::FileReopened));

// Three sessions on one file, each closed before the next opens: the first writes, the second
// erases one key and changes the kind of another, and the third reads.
TEST_F(SaveStoreTest, EraseAndOverwritesPersist) {
    {
        auto s = SaveStore::Open(file_);
        s->WriteInt("gone", 1);
        s->WriteText("kept", "a");
        s->WriteInt("flip", 3);
    }
    {
        auto s = SaveStore::Open(file_);
        s->Erase("gone");
        s->WriteText("flip", "three");
    }
    auto s = SaveStore::Open(file_);
    EXPECT_FALSE(s->Contains("gone"));
    EXPECT_EQ(s->ReadText("kept"), "a");
    EXPECT_EQ(s->ReadText("flip"), "three");
    // The text replaced the 3 for good, so an integer read finds nothing of its kind and gives the
    // default.
    EXPECT_EQ(s->ReadInt("flip", -1), -1);
    EXPECT_TRUE(DamagedCopies().empty());
}

// Long random runs of writes and erases over a small key set, checked against a plain map:
// catches lookups that go stale as keys come and go.
TEST_F(SaveStoreTest, RandomOpsMatchAModel) {
    std::map<std::string, SaveStore::Value> model;
    const auto check = [&](const SaveStore& s, size_t keys) {
        // A failed ASSERT in this lambda only ends the lambda; the run goes on, but the test is
        // marked as failed.
        ASSERT_EQ(s.All().size(), model.size());
        for (size_t k = 0; k < keys; ++k) {
            const std::string key = "key" + std::to_string(k);
            const auto it = model.find(key);
            ASSERT_EQ(s.Contains(key), it != model.end()) << key;
            if (it == model.end()) continue;
            ASSERT_EQ(s.All().at(key), it->second) << key;
            const auto* i = std::get_if<int32_t>(&it->second);
            ASSERT_EQ(s.ReadInt(key, -1), i ? *i : -1) << key;
        }
    };
    unsigned seed = 7;
    // The start value is fixed, so each run makes the same operations. The lowest eight bits are
    // dropped because they repeat quickly, which would show in the remainders taken below.
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    const auto run = [&](SaveStore& s, int ops, size_t keys) {
        for (int n = 0; n < ops; ++n) {
            const std::string key = "key" + std::to_string(next() % keys);
            switch (next() % 3) {
                case 0:
                    s.WriteInt(key, n);
                    model[key] = n;
                    break;
                case 1:
                    s.WriteText(key, "t" + std::to_string(n));
                    model[key] = "t" + std::to_string(n);
                    break;
                default:
                    s.Erase(key);
                    model.erase(key);
            }
            // A full comparison after each step would take too long. In a run of 3000 it happens
            // at 0, 997, 1994 and 2991, and once more after the loop.
            if (n % 997 == 0) check(s, keys);
        }
        check(s, keys);
    };

    run(*SaveStore::InMemory(), 60000, 400);
    // The file store starts empty, so the model must as well, or the first check would fail.
    model.clear();
    {
        auto s = SaveStore::Open(file_);
        run(*s, 3000, 60);
    }
    check(*SaveStore::Open(file_), 60);
}

TEST_F(SaveStoreTest, EmptyFileIsAFreshStoreNotDamage) {
    // A zero-length file is what a crash right after creating the file leaves behind.
    fs::create_directories(file_.parent_path());
    WriteBytes(file_, "");
    auto s = SaveStore::Open(file_);
    s->WriteInt("a", 1);
    EXPECT_TRUE(DamagedCopies().empty());
    // `s` is still open here, so this also shows that a second instance sees a write before the
    // first one has closed.
    EXPECT_EQ(SaveStore::Open(file_)->ReadInt("a"), 1);
}

// One way to leave an unusable save behind. `make` gets the path of the file, whose folder already
// exists, and may plant side files next to it.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveStoreDamageTest : public SaveStoreTest, public testing::WithParamInterface<DamageCase> {};

// The damaged bytes must survive unchanged under a new name, while an empty store takes over the
// old name and saves normally.
TEST_P(SaveStoreDamageTest, DamagedFileIsKeptAsideAndStoreStartsFresh) {
    fs::create_directories(file_.parent_path());
    GetParam().make(file_);
    // Read before the store opens, since opening moves the file away. It must not be empty: an
    // empty file counts as a fresh store, and the case would prove nothing.
    const std::string original = ReadBytes(file_);
    ASSERT_FALSE(original.empty());
    const fs::path wal = file_.string() + "-wal";
    const std::string walBytes = fs::exists(wal) ? ReadBytes(wal) : "";

    auto s = SaveStore::Open(file_);
    ASSERT_NE(s, nullptr);

    const auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    // EXPECT_TRUE: a failure must not print megabytes of file content.
    EXPECT_TRUE(ReadBytes(copies[0]) == original);
    if (!walBytes.empty()) {
        // The log is expected under the copy's own name plus -wal, so the two still belong
        // together.
        EXPECT_TRUE(ReadBytes(copies[0].string() + "-wal") == walBytes);
    }
    EXPECT_TRUE(Log::Contains(copies[0].string()));
    EXPECT_TRUE(Log::Contains(file_.string()));

    EXPECT_TRUE(s->All().empty());
    s->WriteInt("after", 11);
    EXPECT_EQ(s->ReadInt("after"), 11);
    s.reset();

    auto again = SaveStore::Open(file_);
    EXPECT_EQ(again->ReadInt("after"), 11);
    EXPECT_EQ(again->All().size(), 1u);
    // Still one copy after reopening: the fresh store was not itself taken for damaged.
    EXPECT_EQ(DamagedCopies().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    , SaveStoreDamageTest,
    testing::Values(
        DamageCase{"Garbage", [](const fs::path& p) { WriteBytes(p, Garbage(10000, 1)); }},
        DamageCase{"GarbageWithSideFiles",
                   [](const fs::path& p) {
                       // The side files are garbage as well, so neither the log nor the index can
                       // help to open the file.
                       WriteBytes(p, Garbage(3000, 2));
                       WriteBytes(p.string() + "-wal", Garbage(500, 3));
                       WriteBytes(p.string() + "-shm", Garbage(500, 4));
                   }},
        DamageCase{"TextFile", [](const fs::path& p) { WriteBytes(p, "coins=100\nlevel=3\n"); }},
        DamageCase{"CorruptedPages",
                   [](const fs::path& p) {
                       {
                           // 400 texts of 200 bytes are 80,000 bytes, close to 20 pages of 4096,
                           // so the pages overwritten below hold real data. The block closes the
                           // store before its bytes are read.
                           auto s = SaveStore::Open(p);
                           for (int i = 0; i < 400; ++i)
                               s->WriteText("key" + std::to_string(i), std::string(200, 'v'));
                       }
                       std::string bytes = ReadBytes(p);
                       // The replacement covers bytes 8192 to 16383, the third and fourth pages,
                       // and must lie well inside the file so that its length does not change.
                       ASSERT_GT(bytes.size(), 5u * 4096);
                       // Keep the header page intact so only the integrity check can tell.
                       bytes.replace(2 * 4096, 2 * 4096, Garbage(2 * 4096, 5));
                       WriteBytes(p, bytes);
                   }},
        DamageCase{"CorruptedPagesWithWal",
                   [](const fs::path& p) {
                       {
                           auto s = SaveStore::Open(p);
                           for (int i = 0; i < 400; ++i)
                               s->WriteText("key" + std::to_string(i), std::string(200, 'v'));
                       }
                       std::string bytes = ReadBytes(p);
                       // Bytes 12288 to 16383, the fourth page. The log planted next to the file
                       // afterwards must be kept together with the copy.
                       bytes.replace(3 * 4096, 4096, Garbage(4096, 6));
                       WriteBytes(p, bytes);
                       WriteBytes(p.string() + "-wal", Garbage(5000, 7));
                   }},
        DamageCase{"WrongColumns",
                   [](const fs::path& p) {
                       // The table has the right name but not the columns the store reads, so a
                       // sound SQLite file with a `kv` table is not enough to be accepted.
                       RawExec(p,
                               "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT);"
                               "INSERT INTO kv VALUES('coins', '100');");
                   }},
        DamageCase{"ForeignDatabase",
                   [](const fs::path& p) {
                       // A sound database of some other program: it must be kept whole, not have
                       // the store's table added to it.
                       RawExec(p,
                               "CREATE TABLE photos(id INTEGER PRIMARY KEY, data BLOB);"
                               "INSERT INTO photos(data) VALUES(x'00ff');");
                   }},
        DamageCase{"UnknownKind",
                   [](const fs::path& p) {
                       SaveStore::Open(p)->WriteInt("ok", 1);
                       // Leaving write-ahead mode first puts the row straight into the main file,
                       // so the bytes the test compares contain it.
                       RawExec(p,
                               "PRAGMA journal_mode=DELETE;"
                               "INSERT INTO kv VALUES('odd', 9, NULL, NULL);");
                   }},
        DamageCase{"IntOutOfRange",
                   [](const fs::path& p) {
                       SaveStore::Open(p)->WriteInt("ok", 1);
                       // 4294967296 is 2 to the power of 32, above the int32_t maximum of
                       // 2147483647. Cut down to 32 bits it would silently read as 0.
                       RawExec(p,
                               "PRAGMA journal_mode=DELETE;"
                               "INSERT INTO kv VALUES('big', 0, 4294967296, NULL);");
                   }},
        // SQLite reads the missing byte as zero and its integrity check passes (it checks the
        // structure, not the values): the long text's last letter would silently change.
        DamageCase{"CutShortByOneByte", [](const fs::path& p) {
                       {
                           auto s = SaveStore::Open(p);
                           s->WriteInt("CashValue", 100);
                           s->WriteText("Long", std::string(9000, 'z'));
                       }
                       // One byte less and the length is no longer a whole number of pages, which
                       // can be seen without reading any value.
                       fs::resize_file(p, fs::file_size(p) - 1);
                   }}));

// What stands in the file's place or a side file's and is no file is moved aside, never opened: a
// FIFO would block the start, and a directory would stop every run from saving.
TEST_F(SaveStoreTest, EntriesThatAreNotFilesAreSetAsideNotOpened) {
    struct Case {
        const char* name;
        const char* side;  // "" for the file itself
        bool fifo;         // else a directory
    };
    for (const Case c :
         {Case{"FIFO as the file", "", true}, Case{"directory as the file", "", false},
          Case{"FIFO as the log", "-wal", true}, Case{"directory as the index", "-shm", false}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(file_.parent_path());
        const bool sideFile = *c.side != '\0';
        // For a side file there must be a sound save beside it, as the test then expects its
        // progress to load although the odd entry is moved away.
        if (sideFile) SaveStore::Open(file_)->WriteInt("CashValue", 5555);
        const fs::path odd = file_.string() + c.side;
        if (c.fifo) {
            ASSERT_EQ(mkfifo(odd.c_str(), 0644), 0);
        } else {
            fs::create_directories(odd);
            // A file inside shows that the directory is moved with its contents, not emptied or
            // replaced.
            WriteBytes(odd / "inside", "kept");
        }
        Log::Clear();
        auto s = SaveStore::Open(file_);
        EXPECT_EQ(s->ReadInt("CashValue"), sideFile ? 5555 : 0);
        s->WriteInt("after", 7);
        // Once the odd entry is out of the way the store must really save, not just answer from
        // memory; the reopening below confirms it.
        EXPECT_TRUE(s->health().writing()) << s->health().why;
        s.reset();
        EXPECT_EQ(SaveStore::Open(file_)->ReadInt("after"), 7);
        // Kept aside as it was, under a name the log gives.
        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(file_.parent_path()))
            if (e.path().filename().string().starts_with(odd.filename().string() + ".damaged-"))
                aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::symlink_status(aside[0]).type(),
                  c.fifo ? fs::file_type::fifo : fs::file_type::directory);
        if (!c.fifo) {
            EXPECT_EQ(ReadBytes(aside[0] / "inside"), "kept");
        }
        EXPECT_TRUE(Log::Contains(aside[0].string()));
        EXPECT_TRUE(Log::Contains(c.fifo ? "is a named pipe" : "is a directory"));
    }
}

TEST_F(SaveStoreTest, RepeatedDamageNeverOverwritesAKeptCopy) {
    fs::create_directories(file_.parent_path());
    const std::string first = Garbage(2000, 10), second = Garbage(2000, 11);
    WriteBytes(file_, first);
    // Opened only for its effect, the setting aside of the file, and closed at once so that the
    // next garbage can take its place.
    SaveStore::Open(file_).reset();
    WriteBytes(file_, second);
    SaveStore::Open(file_).reset();  // same second: the name needs a counter

    std::vector<std::string> kept;
    for (const auto& c : DamagedCopies()) kept.push_back(ReadBytes(c));
    ASSERT_EQ(kept.size(), 2u);
    // A directory listing has no fixed order, so either order of the two copies is right.
    EXPECT_TRUE((kept[0] == first && kept[1] == second) || (kept[0] == second && kept[1] == first));
}

TEST_F(SaveStoreTest, LockedFileIsNotMistakenForDamage) {
    SaveStore::Open(file_)->WriteInt("coins", 5);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // In exclusive locking mode a connection keeps its lock after COMMIT, so the file stays locked
    // until sqlite3_close.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    Log::SetEcho(false);
    auto s = SaveStore::Open(file_);
    Log::SetEcho(true);
    // Released only after the store has opened without the file.
    sqlite3_close(other);

    EXPECT_TRUE(DamagedCopies().empty());
    s->WriteInt("coins", 6);  // still works, in memory
    EXPECT_EQ(s->ReadInt("coins"), 6);
    s.reset();
    // The 6 lived in memory only. The file keeps its 5, although the lock was already gone when
    // the 6 was written.
    EXPECT_EQ(SaveStore::Open(file_)->ReadInt("coins"), 5);
}

TEST_F(SaveStoreTest, UncreatableFileFallsBackToMemory) {
    fs::create_directories(dir_);
    // A path below a regular file cannot be created by anyone, root included, so the failure does
    // not depend on who runs the test.
    WriteBytes(dir_ / "blocker", "a file where a directory should be");
    const fs::path impossible = dir_ / "blocker" / "save.db";

    Log::SetEcho(false);
    auto s = SaveStore::Open(impossible);
    Log::SetEcho(true);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Log::Contains("error: "));
    EXPECT_TRUE(Log::Contains(impossible.string()));
    s->WriteText("name", "driver");
    EXPECT_EQ(s->ReadText("name"), "driver");
    EXPECT_EQ(ReadBytes(dir_ / "blocker"), "a file where a directory should be");
}

// The value that cannot be written is 4 MiB. It has to stay readable in memory, and the row saved
// earlier must still be there when the file is reopened.
TEST_F(SaveStoreTest, FailedWriteLogsAndKeepsValueInMemory) {
    SaveStore::Open(file_)->WriteInt("before", 1);
    const std::string big(4 << 20, 'x');
    const int code = RunInChild([&] {
        auto s = SaveStore::Open(file_);
        // A tiny file-size limit stands in for a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // 64 KiB against a text of 4 MiB. With SIGXFSZ ignored, a write past the limit returns an
        // error and does not kill the process. Both settings apply to the whole process, which is
        // why this runs in a child.
        rlimit limit{64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        Log::Clear();
        Log::SetEcho(false);
        s->WriteText("big", big);
        if (!Log::Contains("error: ") || !Log::Contains(file_.string())) return 11;
        if (s->ReadText("big") != big) return 12;
        s->WriteInt("small", 2);  // the store keeps working
        if (s->ReadInt("small") != 2 || s->ReadInt("before") != 1) return 13;
        return 0;
    });
    ASSERT_EQ(code, 0);
    auto s = SaveStore::Open(file_);
    EXPECT_EQ(s->ReadInt("before"), 1);
    EXPECT_TRUE(DamagedCopies().empty());
}

// The child sends a number through the pipe only after both writes for it have returned. Whatever
// number arrives here must therefore be found in the file, though the child was killed without
// closing its store.
TEST_F(SaveStoreTest, AcknowledgedWritesSurviveSigkill) {
    SaveStore::Open(file_).reset();  // create the file before timing starts
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // An upper bound only. If the child got through all of them before the kill, the check of its
    // exit status below would say so.
    constexpr int kWrites = 1000000;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        auto s = SaveStore::Open(file_);
        for (int32_t i = 0; i < kWrites; ++i) {
            s->WriteInt("n" + std::to_string(i % 50), i);
            s->WriteText("t" + std::to_string(i), "value " + std::to_string(i));
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
        }
        _exit(0);
    }
    // With the parent's write end open, the second read loop would wait forever once the child is
    // dead.
    close(fds[1]);
    std::vector<int32_t> acked;
    int32_t i = 0;
    while (acked.size() < 2000 && read(fds[0], &i, sizeof i) == sizeof i) acked.push_back(i);
    kill(pid, SIGKILL);
    // Acknowledgements already in the pipe count too.
    while (read(fds[0], &i, sizeof i) == sizeof i) acked.push_back(i);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child finished before it was killed";
    ASSERT_GE(acked.size(), 2000u);

    auto s = SaveStore::Open(file_);
    EXPECT_TRUE(DamagedCopies().empty());
    for (const int32_t n : acked) {
        ASSERT_EQ(s->ReadText("t" + std::to_string(n)), "value " + std::to_string(n)) << n;
    }
    // Each counter holds its last acknowledged value or a later one that had reached the file.
    const int32_t last = acked.back();
    // The counters reuse 50 keys, so the last 50 numbers name each key once. With `last` at 2010,
    // k runs from 1961 to 2010, and n10 must hold 2010 or more.
    for (int32_t k = std::max(0, last - 49); k <= last; ++k) {
        EXPECT_GE(s->ReadInt("n" + std::to_string(k % 50), -1), k) << k;
    }
}

TEST_F(SaveStoreTest, FullDiskKeepsProgressAndWritesItInOrderOnceSpaceReturns) {
    // Declared before the store, so that it is the default when the store opens and is destroyed
    // only after the store has closed its files.
    test::FullDiskVfs disk;
    auto s = SaveStore::Open(file_);
    s->WriteInt("CashValue", 100);
    s->WriteText("name", "driver");
    s->WriteInt("gone", 1);
    const auto onDisk = FileRows(file_);
    ASSERT_EQ(onDisk.size(), 3u);

    const auto before = std::chrono::system_clock::now();
    Log::SetEcho(false);
    disk.Limit(6000);  // a write or so, then the disk is full
    int32_t last = 0;
    for (int32_t i = 0; i < 300; ++i) {
        s->WriteInt("CashValue", i);
        s->WriteInt("lap" + std::to_string(i % 20), i);
        last = i;
    }
    // An erase has to wait like any write; if it were forgotten, the key would come back from the
    // file at the next start.
    s->Erase("gone");
    s->WriteText("name", "racer");
    Log::SetEcho(true);

    const SaveHealth& h = s->health();
    EXPECT_FALSE(h.writing());
    EXPECT_EQ(h.problem, SaveProblem::DiskFull);
    EXPECT_GE(h.since, before);
    EXPECT_LE(h.since, std::chrono::system_clock::now());
    EXPECT_NE(h.why.find("full"), std::string::npos) << h.why;
    EXPECT_EQ(h.waiting, 23u);  // CashValue, 20 laps, gone, name
    EXPECT_GT(disk.refused(), 0);
    // Hundreds of writes fail in this streak, yet it is logged as one line.
    EXPECT_EQ(LogLinesWith("cannot write to " + file_.string()), 1u);
    EXPECT_EQ(LogLinesWith("work again"), 0u);
    // Memory answers with the latest values; the file keeps what it had.
    EXPECT_EQ(s->ReadInt("CashValue"), last);
    EXPECT_FALSE(s->Contains("gone"));
    const auto whileFull = FileRows(file_);
    // Only the keys are compared: the first write may still have fitted into the 6000 bytes and
    // changed a value.
    for (const auto& [key, value] : onDisk) EXPECT_TRUE(whileFull.contains(key)) << key;

    // Room for less than one commit's page: nothing fits, nothing changes.
    disk.Limit(4096);
    // In write-ahead mode a page goes out with a frame header of 24 bytes, so a page of 4096 needs
    // 4120 and even one does not fit. The failed retry must not start a new streak in the log.
    EXPECT_FALSE(s->Retry());
    EXPECT_EQ(FileRows(file_), whileFull);
    EXPECT_EQ(LogLinesWith("cannot write to"), 1u);

    disk.Lift();
    EXPECT_TRUE(s->Retry());
    EXPECT_TRUE(s->health().writing());
    EXPECT_EQ(s->health().waiting, 0u);
    EXPECT_EQ(LogLinesWith("work again"), 1u);
    EXPECT_EQ(LogLinesWith("23 values"), 1u);
    const auto after = FileRows(file_);
    EXPECT_EQ(after.at("CashValue"), std::to_string(last));
    EXPECT_EQ(after.at("name"), "racer");
    // lap19 was last written when i was 299, as 299 % 20 is 19. In the same way lap7, checked
    // after reopening, ends at 287.
    EXPECT_EQ(after.at("lap19"), "299");
    EXPECT_FALSE(after.contains("gone"));

    // A second streak is a second pair of lines.
    Log::SetEcho(false);
    disk.Limit(0);
    s->WriteInt("CashValue", 5);
    disk.Lift();
    // Written at once if the worker has emptied the log since the failure, else at the retry.
    s->WriteInt("CashValue", 6);
    Log::SetEcho(true);
    // Has to succeed both when the 6 is already in the file and when it still waits.
    EXPECT_TRUE(s->Retry());
    EXPECT_TRUE(s->health().writing());
    EXPECT_EQ(LogLinesWith("cannot write to"), 2u);
    EXPECT_EQ(LogLinesWith("work again"), 2u);

    s.reset();
    auto again = SaveStore::Open(file_);
    EXPECT_EQ(again->ReadInt("CashValue"), 6);
    EXPECT_EQ(again->ReadText("name"), "racer");
    EXPECT_EQ(again->ReadInt("lap7"), 287);
    EXPECT_FALSE(again->Contains("gone"));
    EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(SaveStoreTest, FullDiskAtExitSaysWhatWasNotSaved) {
    test::FullDiskVfs disk;
    auto s = SaveStore::Open(file_);
    s->WriteInt("CashValue", 100);
    Log::SetEcho(false);
    disk.Limit(0);
    s->WriteInt("CashValue", 250);
    // Closing the store while the disk is still full leaves the 250 with nowhere to go, and the
    // log must count it as one lost value.
    s.reset();
    Log::SetEcho(true);
    disk.Lift();
    EXPECT_EQ(LogLinesWith("1 changed values could not be saved"), 1u);
    auto again = SaveStore::Open(file_);
    // The file still has the last value that was really written, not a half-written or missing
    // one.
    EXPECT_EQ(again->ReadInt("CashValue"), 100);
    EXPECT_TRUE(DamagedCopies().empty());
}

// The game thread never checkpoints: the worker folds the log into the file while writes go on,
// and a clean exit leaves the file alone, without its log.
TEST_F(SaveStoreTest, CheckpointWorkerFoldsTheLogWithoutLosingWrites) {
    std::map<std::string, int32_t> model;
    {
        auto s = SaveStore::Open(file_);
        for (int32_t i = 0; i < 3000; ++i) {
            // 7919 and 701 share no factor, so the keys come in scattered order (k0, k208, k416
            // and so on) and each of the 701 is written at least four times.
            const std::string key = "k" + std::to_string((i * 7919) % 701);
            s->WriteInt(key, i);
            model[key] = i;
        }
        // Few writes, far below any log length that triggers a fold: the timer folds them.
        s->WriteInt("late", 1);
        model["late"] = 1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Reads the main file without its log until it shows 702 rows, the 701 keys and `late`.
        // The 20 seconds only bound the wait; the ASSERT below judges the result.
        while (FileRows(file_, true).size() != model.size() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto folded = FileRows(file_, true);
        ASSERT_EQ(folded.size(), model.size());
        EXPECT_EQ(folded.at("late"), "1");
        EXPECT_TRUE(s->health().writing());
    }
    std::error_code ec;
    // No log at all and an empty one are both fine after a clean exit.
    EXPECT_FALSE(fs::exists(file_.string() + "-wal") &&
                 fs::file_size(file_.string() + "-wal", ec) > 0);
    auto s = SaveStore::Open(file_);
    ASSERT_EQ(s->All().size(), model.size());
    for (const auto& [key, value] : model) EXPECT_EQ(s->ReadInt(key, -1), value) << key;
}

// A sound file the store may not write is read, not called damaged: its progress loads, the
// store says saving is off and why, and nothing in the folder changes.
TEST_F(SaveStoreTest, ReadOnlyStoreLoadsProgressAndLeavesTheFileAlone) {
    // One way in which the store's user lacks the right to write, with the reason the store has to
    // report for it.
    struct Case {
        const char* name;
        bool unfoldedLog;  // the last run was killed: the progress is still in the log
        fs::perms folderMode;
        fs::perms fileMode;  // the file and its side files
        SaveProblem problem;
    };
    constexpr auto kReadOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    constexpr auto kWritable = kReadOnly | fs::perms::owner_write;
    constexpr auto kFolder =
        kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // (A read-only folder whose side files are writable is no obstacle: the log can be written.)
    const Case cases[] = {
        {"read-only folder", false, kFolder, kWritable, SaveProblem::ReadOnlyFolder},
        {"read-only folder and files, unfolded log", true, kFolder, kReadOnly,
         SaveProblem::ReadOnlyFile},
        {"read-only file", false, kFolder | fs::perms::owner_write, kReadOnly,
         SaveProblem::ReadOnlyFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        if (c.unfoldedLog) {
            ASSERT_EQ(RunInChild([&] {
                          auto s = SaveStore::Open(file_);
                          s->WriteInt("CashValue", 5555);
                          _exit(0);  // no clean close: the value stays in the log
                          // Never reached, but without it the lambda would return nothing and not
                          // fit a function that returns int.
                          return 0;
                      }),
                      0);
            // Makes sure the case is what it claims to be: had the log been folded, loading the
            // value would not show that the log is read.
            ASSERT_GT(fs::file_size(file_.string() + "-wal"), 0u);
        } else {
            SaveStore::Open(file_)->WriteInt("CashValue", 5555);
        }
        GiveAway(dir_);
        const fs::path folder = file_.parent_path();
        for (const auto& e : fs::directory_iterator(folder)) fs::permissions(e.path(), c.fileMode);
        fs::permissions(folder, c.folderMode);
        // Names and bytes of the folder's entries, so that a newly created side file shows up as
        // well as a changed one.
        std::map<std::string, std::string> listing;
        for (const auto& e : fs::directory_iterator(folder))
            listing[e.path().filename().string()] = ReadBytes(e.path());

        const int code = RunAsUser([&] {
            Log::Clear();
            Log::SetEcho(false);
            auto s = SaveStore::Open(file_);
            if (s->ReadInt("CashValue") != 5555) return 1;
            if (s->health().problem != c.problem) {
                // The exit code is all the parent gets back, so the details go to the error
                // output.
                std::fprintf(stderr, "problem %d: %s\n", static_cast<int>(s->health().problem),
                             s->health().why.c_str());
                return 2;
            }
            if (!Log::Contains("saving is off")) return 3;
            if (Log::Contains("damaged")) return 4;
            s->WriteInt("CashValue", 6000);  // still answers from memory
            // The write is counted as waiting, which lets the game tell the player that progress
            // is not reaching the disk.
            if (s->ReadInt("CashValue") != 6000 || s->health().waiting != 1) return 5;
            return 0;
        });
        EXPECT_EQ(code, 0);
        std::map<std::string, std::string> now;
        for (const auto& e : fs::directory_iterator(folder))
            now[e.path().filename().string()] = ReadBytes(e.path());
        EXPECT_TRUE(now == listing) << now.size() << " files, were " << listing.size();
        // Without the write permission back, the folder could not be removed for the next case or
        // at the end.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    }
}

// A run that read the file read-only the way SQLite does by default leaves read-only side files;
// once the file is writable again they must not stop saving.
TEST_F(SaveStoreTest, StaleReadOnlySideFilesDoNotStopLaterWrites) {
    SaveStore::Open(file_)->WriteInt("CashValue", 5555);
    GiveAway(dir_);
    // Only the file becomes read-only. The folder stays writable, so SQLite can still create side
    // files, and it gives them the file's own mode.
    ASSERT_EQ(chmod(file_.c_str(), 0444), 0);
    ASSERT_EQ(
        RunAsUser([&] {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
                return 1;
            // Opening alone does not touch the file; the query makes SQLite read it and create the
            // index beside it.
            const int rc = sqlite3_exec(db, "SELECT * FROM kv", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            return rc == SQLITE_OK ? 0 : 2;
        }),
        0);
    const fs::path shm = file_.string() + "-shm";
    ASSERT_TRUE(fs::exists(shm));
    // Confirms the starting point: the index has to lack the owner's write permission, or the rest
    // would pass without showing anything.
    ASSERT_EQ(fs::status(shm).permissions() & fs::perms::owner_write, fs::perms::none);
    ASSERT_EQ(chmod(file_.c_str(), 0644), 0);

    EXPECT_EQ(RunAsUser([&] {
                  Log::Clear();
                  Log::SetEcho(false);
                  {
                      auto s = SaveStore::Open(file_);
                      if (s->ReadInt("CashValue") != 5555) return 1;
                      s->WriteInt("CashValue", 7000);
                      if (!s->health().writing()) return 2;
                      if (!Log::Contains("made it writable again")) return 3;
                  }
                  // The first store is closed by now, so the 7000 can only come from the file.
                  return SaveStore::Open(file_)->ReadInt("CashValue") == 7000 ? 0 : 4;
              }),
              0);
    EXPECT_EQ(SaveStore::Open(file_)->ReadInt("CashValue"), 7000);
}

// On a real disk of 1 MiB, a burst of 800 writes (600 small integers over 300 keys, 200 texts of
// 1 KB) that the file can hold once written: the log must not take the room, and what waits while
// the disk is full must be written as it fits.
TEST_F(SaveStoreTest, OnANearlyFullDiskEveryValueThatFitsIsKept) {
    const fs::path disk = dir_ / "disk";
    const int code = test::OnSmallDisk(disk, "1m", [&] {
        Log::SetEcho(false);
        const fs::path file = disk / "save.db";
        const std::string pad(1000, 'a');
        std::map<std::string, SaveStore::Value> model;
        {
            auto s = SaveStore::Open(file);
            // The 600 rounds write s0 to s299 twice, and each third round adds a text, x0 to x199.
            // The texts need about 200 KB, but a log that grew by a 4096-byte page for each of the
            // 800 writes would take over 3 MiB.
            for (int32_t i = 0; i < 600; ++i) {
                const std::string key = "s" + std::to_string(i % 300);
                s->WriteInt(key, i);
                model[key] = i;
                if (i % 3 != 0) continue;
                const std::string text = std::to_string(i) + pad;
                s->WriteText("x" + std::to_string(i / 3), text);
                model["x" + std::to_string(i / 3)] = text;
            }
        }
        // A fresh instance, so only what reached the disk counts, not what the first one held in
        // memory.
        auto s = SaveStore::Open(file);
        int lost = 0;
        for (const auto& [key, value] : model) {
            if (const auto* i = std::get_if<int32_t>(&value))
                lost += s->ReadInt(key, -1) != *i;
            else
                lost += s->ReadText(key) != std::get<std::string>(value);
        }
        if (lost == 0) return 0;
        std::fprintf(stderr, "%d of %zu values lost\n", lost, model.size());
        return 1;
    });
    // Where no small file system can be mounted the test is skipped, since a failure would say
    // nothing about the store.
    if (code == test::kNoSmallDisk) GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(code, 0);
}

// A value the disk has no room for keeps waiting alone: the small ones written after it reach the
// file, and the exit says what was not saved.
TEST_F(SaveStoreTest, AValueTheDiskCannotHoldDoesNotHoldBackTheOthers) {
    const fs::path disk = dir_ / "disk";
    const int code = test::OnSmallDisk(disk, "256k", [&] {
        Log::SetEcho(false);
        const fs::path file = disk / "save.db";
        {
            auto s = SaveStore::Open(file);
            s->WriteInt("before", 1);
            // 512 KiB on a disk of 256 KiB: no amount of folding or retrying can make this one
            // fit.
            s->WriteText("huge", std::string(512 * 1024, 'h'));
            if (s->health().problem != SaveProblem::DiskFull) return 1;
            for (int32_t i = 0; i < 50; ++i) s->WriteInt("n" + std::to_string(i), i);
        }
        // The count must be exactly 1, the huge text. A higher number would mean that small values
        // were held back with it.
        if (LogLinesWith("1 changed values could not be saved") != 1) return 2;
        auto s = SaveStore::Open(file);
        if (s->ReadInt("before") != 1 || s->Contains("huge")) return 3;
        for (int32_t i = 0; i < 50; ++i)
            if (s->ReadInt("n" + std::to_string(i), -1) != i) return 4;
        return 0;
    });
    if (code == test::kNoSmallDisk) GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(code, 0);
}

// A disk already full when the game starts is said at once, with the progress loaded. Where the
// store can still open its log (a run killed earlier left it), saving resumes once there is room.
TEST_F(SaveStoreTest, ADiskAlreadyFullAtStartIsSaidAtOnce) {
    const fs::path disk = dir_ / "disk";
    // Both ways the last run can have ended: after a clean exit no log is left and a full disk has
    // no room for a new one, while after a kill the old log is still there.
    for (const bool killedBefore : {false, true}) {
        SCOPED_TRACE(killedBefore ? "the last run was killed" : "the last run exited");
        const int code = test::OnSmallDisk(disk, "256k", [&] {
            Log::SetEcho(false);
            const fs::path file = disk / "save.db";
            // Returning from the body destroys the store before the child exits, which closes it
            // cleanly; the _exit inside skips that.
            if (RunInChild([&] {
                    auto s = SaveStore::Open(file);
                    s->WriteInt("CashValue", 5555);
                    if (killedBefore) _exit(0);  // no clean close: the log stays
                    return 0;
                }) != 0)
                return 1;
            if (!test::FillDisk(disk / "filler")) return 2;
            Log::Clear();
            auto s = SaveStore::Open(file);
            if (s->ReadInt("CashValue") != 5555) return 3;
            if (s->health().problem != SaveProblem::DiskFull) return 4;
            if (!Log::Contains("full")) return 5;
            fs::remove(disk / "filler");
            s->WriteInt("CashValue", 6000);
            // The two must agree: with the old log at hand the store is saving again by now, and
            // without it saving stays off for this session even though there is room.
            if (killedBefore != s->health().writing()) return 6;
            s.reset();
            // The file bears this out: 6000 arrived only where saving had resumed, otherwise the
            // earlier 5555 is still there.
            return SaveStore::Open(file)->ReadInt("CashValue") == (killedBefore ? 6000 : 5555) ? 0
                                                                                               : 7;
        });
        if (code == test::kNoSmallDisk) GTEST_SKIP() << "cannot mount a small file system here";
        EXPECT_EQ(code, 0);
    }
}

TEST_F(SaveStoreTest, DefaultPathFollowsXdgDataHome) {
    // Remembers a variable and puts it back at the end of the test, unset if it was unset, because
    // the environment is shared with the tests that run later in this process.
    struct Env {
        const char* name;
        std::optional<std::string> saved;
        explicit Env(const char* n) : name(n) {
            if (const char* v = std::getenv(n)) saved = v;
        }
        ~Env() {
            if (saved)
                setenv(name, saved->c_str(), 1);
            else
                unsetenv(name);
        }
    } xdg("XDG_DATA_HOME"), home("HOME");

    setenv("HOME", "/home/driver", 1);
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME counts. When it is empty, unset or relative, the path falls
    // back to .local/share under HOME.
    for (const Case& c : {Case{"/data/xdg", "/data/xdg/stuntcity/save.db"},
                          Case{"", "/home/driver/.local/share/stuntcity/save.db"},
                          Case{nullptr, "/home/driver/.local/share/stuntcity/save.db"},
                          Case{"relative/dir", "/home/driver/.local/share/stuntcity/save.db"}}) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(SaveStore::DefaultPath(), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace sc
