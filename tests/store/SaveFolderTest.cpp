// Links planted in the save folder, one kind per file the game keeps there: none is followed, what
// it points at stays as it was, and the log names the link.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/Analytics.h"
#include "platform/cloud/CloudServices.h"
#include "platform/core/Log.h"
#include "platform/store/SaveFolder.h"
#include "platform/store/SaveStore.h"
#include "tests/services/LocalServer.h"
#include "tests/store/ChildProcess.h"

namespace sc {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file in `dir` and below, with its bytes and mode.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        struct stat st {};
        lstat(e.path().c_str(), &st);
        out[e.path().string()] = std::to_string(st.st_mode) + ":" + ReadBytes(e.path());
    }
    return out;
}

bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

TEST(SaveFolderLinks, NoFileOfTheSaveFolderIsReachedThroughALink) {
    const fs::path root = fs::temp_directory_path() / ("links-" + std::to_string(getpid()));
    std::mutex m;
    int posts = 0;
    test::LocalServer collector(nullptr, [&](const httplib::Request&, httplib::Response&) {
        std::lock_guard lock(m);
        ++posts;
    });
    enum class Via { Store, Cloud, Analytics, AnalyticsSent };
    struct Case {
        const char* entry;
        Via via;
    };
    const Case cases[] = {
        {"save.db", Via::Store},
        {"save.db-wal", Via::Store},
        {"save.db-shm", Via::Store},
        {"remote_config.json", Via::Cloud},
        {"remote_config.json.tmp", Via::Cloud},
        {"events.jsonl", Via::Analytics},
        {"events.seq", Via::Analytics},
        {"events.seq.tmp", Via::Analytics},
        {"events.sent", Via::AnalyticsSent},
        {"events.sent.tmp", Via::AnalyticsSent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        fs::remove_all(root);
        const fs::path dir = root / "save", elsewhere = root / "elsewhere";
        fs::create_directories(dir);
        fs::create_directories(elsewhere);
        std::ofstream(root / "remote.json") << R"({"DisableAds": true})";
        if (c.via == Via::Store) {
            // A save file of its own elsewhere, for a link to it to write into; and one here whose
            // side files the link stands for.
            SaveStore::Open(elsewhere / "save.db")->WriteInt("CashValue", 1);
            SaveStore::Open(dir / "save.db")->WriteInt("CashValue", 2);
            if (std::string(c.entry) == "save.db") fs::remove(dir / "save.db");
        }
        const fs::path target = elsewhere / (std::string(c.entry) == "save.db" ? "save.db" : "x");
        if (!fs::exists(target)) std::ofstream(target) << "outside";
        // A side file's target read-only, so a repair that followed the link would show in its
        // mode; the others writable, so a write through the link would show in its bytes.
        if (c.via == Via::Store && target.filename() == "x")
            fs::permissions(target, fs::perms::owner_read);
        fs::create_symlink(target, dir / c.entry);
        test::GiveAway(root);
        const auto before = Snapshot(elsewhere);

        const int code = test::RunAsUser([&] {
            Log::Clear();
            Log::SetEcho(false);
            std::vector<std::string> said;
            switch (c.via) {
                case Via::Store: {
                    auto s = SaveStore::Open(dir / "save.db");
                    s->WriteInt("CashValue", 3);
                    if (s->health().problem != SaveProblem::Link) return 1;
                    said = Log::Lines();
                    break;
                }
                case Via::Cloud: {
                    cloud::ServicesSettings settings;
                    settings.remoteConfigUrl = "file:remote.json";
                    CloudServices cloud(settings, root, dir);
                    cloud.FetchAsync();
                    while (cloud.fetching())
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    auto done = cloud.TakeCompleted();
                    if (!done || done->origin != CloudServices::kFetched) return 2;
                    said = Log::Lines();
                    break;
                }
                case Via::Analytics:
                case Via::AnalyticsSent: {
                    const bool sends = c.via == Via::AnalyticsSent;
                    Analytics a(dir, sends ? collector.url("/events") : "", 2, 10);
                    a.SetInstallationId("id");
                    a.LogEvent("e");
                    if (sends && !a.WaitUntilSent(5)) return 3;
                    said = a.TakeProblems();
                    break;
                }
            }
            if (!Mentions(said, (dir / c.entry).string() + " is a symbolic link")) {
                for (const auto& l : said) std::fprintf(stderr, "said: %s\n", l.c_str());
                return 4;
            }
            return 0;
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(Snapshot(elsewhere), before);
        EXPECT_TRUE(fs::is_symlink(dir / c.entry));
    }
    fs::remove_all(root);
}

// The folder's own files are written whole or not at all, and read only when they are files.
TEST(SaveFolderFiles, ReplaceAndReadRefuseWhatIsNotAFile) {
    const fs::path dir = fs::temp_directory_path() / ("savefolder-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string why;
    ASSERT_TRUE(savefolder::Replace(dir, "a.txt", "first", &why)) << why;
    ASSERT_TRUE(savefolder::Replace(dir, "a.txt", "second", &why)) << why;
    EXPECT_EQ(savefolder::Read(dir, "a.txt", 100, &why), "second");
    EXPECT_FALSE(fs::exists(dir / "a.txt.tmp"));
    // Larger than asked for: refused, not cut.
    EXPECT_EQ(savefolder::Read(dir, "a.txt", 3, &why), std::nullopt);
    EXPECT_NE(why.find("at most 3"), std::string::npos) << why;
    // Missing: nothing, and no complaint.
    EXPECT_EQ(savefolder::Read(dir, "none.txt", 100, &why), std::nullopt);
    EXPECT_TRUE(why.empty()) << why;

    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    fs::create_directories(dir / "folder");
    struct Case {
        const char* name;
        const char* says;
    };
    for (const Case c : {Case{"pipe", "is a named pipe"}, Case{"folder", "is a directory"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(savefolder::Read(dir, c.name, 100, &why), std::nullopt);  // never blocks
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_FALSE(savefolder::Replace(dir, c.name, "x", &why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sc
