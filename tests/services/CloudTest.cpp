/*
 * Tests the remote configuration fetch with its cache, the anonymous installation id and the
 * analytics sender against servers on the loopback address. The configuration tests start a fresh
 * CloudServices per run over one shared state folder, so what one run caches is what the next can
 * fall back on. The analytics tests do the same with an event folder, reopening it after a normal
 * end, a torn write or a kill, and compare the events on disk with those the collector received.
 * Server handlers run on other threads than the test, hence the atomics and mutexes around what
 * they share.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <future>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "platform/analytics/Analytics.h"
#include "platform/cloud/CloudServices.h"
#include "platform/core/Log.h"
#include "platform/store/SaveFolder.h"
#include "services/AdsManager.h"
#include "services/RemoteConfig.h"
#include "tests/app/TestGame.h"
#include "tests/services/LocalServer.h"
#include "tests/store/SmallDisk.h"

namespace sc {
namespace {

namespace fs = std::filesystem;
using test::LocalServer;

// Holds the game and the cache folder for a whole test. Each Run creates and destroys its own
// CloudServices, so only the files in `state` carry over from one simulated start-up to the next.
class RemoteConfigTest : public ::testing::Test {
  protected:
    RemoteConfigTest() { fs::create_directories(state); }
    ~RemoteConfigTest() override { fs::remove_all(state); }
    // Runs one start-up with the source at `url`; the origin delivered, -1 when none. `said`
    // takes the log of the run.
    int Run(const std::string& url, double timeout = 2, std::string* said = nullptr) {
        // `cloud` is a local that the engine sees through a plain pointer. It must be set before
        // the scene loads, because RemoteConfig looks for it there, and cleared again before this
        // function returns.
        cloud::ServicesSettings s;
        s.remoteConfigUrl = url;
        s.timeoutSeconds = timeout;
        CloudServices cloud(s, game.engine().assets(), state);
        game.engine().services().cloud = &cloud;
        game.WriteScene("A", R"({"objects": [{"name": "Ads", "components": [{"type": "AdsManager"},
          {"type": "RemoteConfig", "fields": {"adsManager": "Ads"}}]}]})");
        game.Load("A");
        int origin = -1;
        // Waits in real time, at most 600 x 10 ms = 6 s, since the fetch runs in the background
        // and game frames do not speed it up.
        for (int i = 0; i < 600 && cloud.fetching(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // One more frame after the fetch has ended lets the scene act on the result before the log
        // is read.
        game.engine().Tick(1.0 / 60);
        // The origin is read back from the log text, so rewording one of these messages makes Run
        // return -1.
        if (Log::Contains("New settings loaded this session")) origin = 2;
        if (Log::Contains("using cached values from a previous session")) origin = 1;
        if (Log::Contains("no local cache file exists; using default values")) origin = 0;
        // Copied now because the manager disappears with its scene when the empty one is loaded
        // below.
        disableAds = AdsManager::instance->disableAds;
        if (said) {
            said->clear();
            for (const auto& l : Log::Lines()) *said += l + "\n";
        }
        game.engine().services().cloud = nullptr;
        game.WriteScene("Empty", R"({"objects": []})");
        game.Load("Empty");
        // Without this, a message from this run would be taken for the origin of the next.
        Log::Clear();
        return origin;
    }
    // Reads the bytes unchanged, so a test can tell whether the cache file was rewritten at all.
    std::string ReadCacheFile() const {
        std::ifstream in(state / "remote_config.json", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    test::TestGame game;
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path state = fs::temp_directory_path() / ("cloud-" + std::to_string(::getpid()));
    bool disableAds = true;
    std::string said_;
};

TEST_F(RemoteConfigTest, OriginsFollowTheFetchAndTheCache) {
    std::atomic<int> mode{0};  // 0: ads off, 1: key absent, 2: HTTP 500, 3: bad JSON, 4: hangs
    LocalServer server([&](const httplib::Request&, httplib::Response& res) {
        switch (mode.load()) {
            case 0:
                res.set_content(R"({"DisableAds": true})", "application/json");
                break;
            case 1:
                res.set_content(R"({"Other": 3})", "application/json");
                break;
            case 2:
                res.status = 500;
                break;
            case 3:
                // The closing brace is left out on purpose, which makes the text invalid JSON.
                res.set_content(R"({"DisableAds": "yes")", "application/json");
                break;
            default:
                // 1.5 s is well past the 0.5 s timeout used for this mode below.
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
    });
    std::string url = server.url("/config");

    // No server behind the address and no cache: defaults, so ads come on.
    EXPECT_EQ(Run("http://127.0.0.1:1/config", 0.5), 0);
    EXPECT_FALSE(disableAds);
    mode = 3;  // malformed and no cache: nothing completes, ads stay off
    EXPECT_EQ(Run(url), -1);
    EXPECT_TRUE(disableAds);

    // This run fills the cache with true, which the three failing cases below then get back as
    // origin 1.
    mode = 0;
    EXPECT_EQ(Run(url), 2);
    EXPECT_TRUE(disableAds);
    struct Case {
        int mode;
        int origin;
        bool disableAds;
    };
    // The order is part of the test. Mode 1 succeeds without the key, so ads come on and that
    // answer replaces the cache; the final HTTP 500 therefore yields origin 1 with false, where
    // the first one yielded true.
    for (Case c : {Case{2, 1, true}, Case{3, 1, true}, Case{4, 1, true}, Case{1, 2, false},
                   Case{2, 1, false}}) {
        mode = c.mode;
        EXPECT_EQ(Run(url, 0.5), c.origin) << c.mode;
        EXPECT_EQ(disableAds, c.disableAds) << c.mode;
    }
}

TEST_F(RemoteConfigTest, ALocalFileSourceStaysInsideTheAssets) {
    std::ofstream(game.engine().assets() / "remote.json") << R"({"DisableAds": false})";
    EXPECT_EQ(Run("file:remote.json"), 2);
    EXPECT_FALSE(disableAds);
    // The successful run above left a cache. With it in place the refused paths would report
    // origin 1, so it is removed to make them fall through to the defaults, 0.
    fs::remove(state / "remote_config.json");
    EXPECT_EQ(Run("file:../remote.json"), 0);
    EXPECT_EQ(Run("file:/etc/hostname"), 0);
}

// A server that answers with raw bytes, as `serve` writes them to each connection (its request
// already read), for answers no well-behaved server gives.
class RawServer {
  public:
    using Serve = std::function<void(int fd, const std::atomic<bool>& stop)>;
    // The address keeps port 0, so the system picks a free port and getsockname reads back which
    // one. The accepting thread starts last, once the listening socket is ready.
    explicit RawServer(Serve serve) : serve_(std::move(serve)) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listen_, 8) != 0 ||
            getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            ADD_FAILURE() << "cannot listen";
        port_ = ntohs(a.sin_port);
        accepter_ = std::thread([this] { Accept(); });
    }
    // The order matters: the accepting thread is joined first because it is the one that appends
    // to `connections_`, and the listening socket is closed only when nobody polls it. Every
    // `serve` has to return once `stop` is set or its client is gone, or the joins here would
    // block.
    ~RawServer() {
        stop_ = true;
        accepter_.join();
        for (auto& t : connections_) t.join();
        close(listen_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

  private:
    void Accept() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            // The 20 ms limit brings the loop back to check `stop_`; a bare accept would block
            // until another client came.
            if (poll(&p, 1, 20) <= 0) continue;
            const int fd = accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            // Each connection gets its own thread, so a slow `serve` does not keep the next client
            // waiting.
            connections_.emplace_back([this, fd] {
                char request[4096];
                (void)recv(fd, request, sizeof request, 0);
                serve_(fd, stop_);
                close(fd);
            });
        }
    }
    Serve serve_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread accepter_;
    std::vector<std::thread> connections_;
};

// MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE would
// end the whole test process.
void Send(int fd, const std::string& bytes) {
    (void)send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// One byte of a long answer every 50 ms, for as long as the client listens.
void Trickle(int fd, const std::atomic<bool>& stop) {
    // At 20 bytes a second the promised 100000 bytes would take 5000 s. Data keeps arriving, so a
    // limit on the silence between reads would not trigger; only a deadline for the whole answer
    // ends this.
    Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    while (!stop && send(fd, " ", 1, MSG_NOSIGNAL) == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// A source that never completes its answer, that closes halfway or answers too much: the fetch
// ends by its deadline, says which it was, and the cache is applied.
TEST_F(RemoteConfigTest, ABadAnswerEndsTheFetchAndTheCacheIsApplied) {
    // Seeds the cache with true. The temporary server lives until the end of the full expression,
    // so it is still answering while Run fetches.
    ASSERT_EQ(Run(LocalServer([](const httplib::Request&, httplib::Response& res) {
                      res.set_content(R"({"DisableAds": true})", "application/json");
                  }).url("/config")),
              2);
    const std::string cache = ReadCacheFile();
    // 70000 characters of padding push the answer over the 65536-byte limit. It carries false, the
    // opposite of the cached value, so accepting it would show up in `disableAds`.
    const std::string longAnswer =
        R"({"DisableAds": false, "pad": ")" + std::string(70000, 'p') + "\"}";
    struct Case {
        const char* name;
        RawServer::Serve serve;
        std::string says;
    } cases[] = {
        {"trickles", Trickle, "no complete answer within 0.5 s"},
        {"says nothing",
         [](int, const std::atomic<bool>& stop) {
             while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
         },
         "no complete answer within 0.5 s"},
        {"closes halfway",
         [](int fd, const std::atomic<bool>&) {
             Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"Disable");
         },
         "the connection closed before the answer was complete"},
        {"answers too much",
         [&](int fd, const std::atomic<bool>&) {
             Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(longAnswer.size()) +
                          "\r\n\r\n" + longAnswer);
         },
         "the answer is longer than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server(c.serve);
        // The warnings are expected here, so they are kept off the console; the log still records
        // them, and `said_` is checked against them.
        Log::SetEcho(false);
        EXPECT_EQ(Run(server.url(), 0.5, &said_), 1);
        Log::SetEcho(true);
        EXPECT_TRUE(disableAds);
        EXPECT_NE(said_.find(c.says), std::string::npos) << said_;
        // A failed fetch must leave the cache byte for byte as the first successful run wrote it.
        EXPECT_EQ(ReadCacheFile(), cache);
    }
}

// Quitting while a fetch or a batch is in flight does not wait for the network: the longest
// timeout a setting allows is 60 s, and a slow server could stretch it without end.
TEST(CloudExit, QuittingNeverWaitsForASlowServer) {
    RawServer server(Trickle);
    const fs::path dir = fs::temp_directory_path() / ("cloud-exit-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Runs the destruction on another thread and reports whether it finished within 10 s. That is
    // far above a prompt exit and far below the 60 s timeout set below, so the two cannot be
    // confused.
    auto quits = [](std::function<void()> quit) {
        auto done = std::async(std::launch::async, std::move(quit));
        return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    };
    cloud::ServicesSettings s;
    s.remoteConfigUrl = server.url();
    s.timeoutSeconds = 60;
    auto cloud = std::make_unique<CloudServices>(s, dir, dir);
    cloud->FetchAsync();
    // Gives the request time to reach the server, so that the object is destroyed in the middle of
    // an answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(cloud->fetching());
    EXPECT_TRUE(quits([&] { cloud.reset(); }));

    auto analytics = std::make_unique<Analytics>(dir, server.url(), 60, 10);
    analytics->LogEvent("e");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(quits([&] { analytics.reset(); }));
    fs::remove_all(dir);
}

// A full disk refuses the new cache: nothing is left half-written beside the old one, which stays.
TEST_F(RemoteConfigTest, ACacheThatCannotBeWrittenLeavesNothingBehind) {
    const fs::path disk = state / "disk";
    std::ofstream(game.engine().assets() / "remote.json") << R"({"DisableAds": false})";
    // The steps return a number of their own from 1 to 6 on failure, so the code compared at the
    // end tells which one went wrong; 0 means that all of them held.
    const int code = test::OnSmallDisk(disk, "64k", [&] {
        cloud::ServicesSettings s;
        s.remoteConfigUrl = "file:remote.json";
        std::string why;
        // The old cache has to be written before the disk is filled. It holds true while the
        // source says false, which lets the checks below tell the two apart.
        if (!savefolder::Replace(disk, "remote_config.json", R"({"DisableAds": true})", &why))
            return 1;
        if (!test::FillDisk(disk / "filler")) return 2;
        Log::SetEcho(false);
        CloudServices cloud(s, game.engine().assets(), disk);
        cloud.FetchAsync();
        while (cloud.fetching()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The fetch counts as successful although nothing could be saved. GetBool is given true as
        // its default, so false can only be the fetched value.
        auto done = cloud.TakeCompleted();
        if (!done || done->origin != CloudServices::kFetched || cloud.GetBool("DisableAds", true))
            return 3;
        if (fs::exists(disk / "remote_config.json.tmp")) return 4;
        if (savefolder::Read(disk, "remote_config.json", 100, &why) != R"({"DisableAds": true})")
            return 5;
        return Log::Contains("the fetched values are used this run only") ? 0 : 6;
    });
    // Mounting can be impossible on the machine running the tests, which says nothing about the
    // cache, so the test is skipped and not failed.
    if (code == test::kNoSmallDisk) GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(code, 0);
}

TEST_F(RemoteConfigTest, SignInKeepsOneInstallationId) {
    CloudServices cloud({}, game.engine().assets(), state);
    cloud.SignInAnonymously(game.store(), "InstallationId");
    std::string id = cloud.installationId();
    // A UUID is written with 36 characters, and index 14 comes after 8 digits, a hyphen, 4 digits
    // and another hyphen: the version digit, 4 for a random one.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id[14], '4');
    CloudServices again({}, game.engine().assets(), state);
    again.SignInAnonymously(game.store(), "InstallationId");
    EXPECT_EQ(again.installationId(), id);
    // A stored text that is not a valid id must be replaced with a new one, not passed on.
    game.store().WriteText("InstallationId", "'; DROP TABLE");
    again.SignInAnonymously(game.store(), "InstallationId");
    EXPECT_NE(again.installationId(), id);
    EXPECT_EQ(again.installationId().size(), 36u);
}

// Keeps the order of the batch, so comparing the result also checks the order of delivery.
std::vector<std::string> Names(const std::string& batch) {
    std::vector<std::string> out;
    for (auto& e : nlohmann::json::parse(batch)) out.push_back(e["name"]);
    return out;
}

TEST(AnalyticsTest, EveryEventArrivesOnceAcrossAnOutageAndARestart) {
    fs::path dir = fs::temp_directory_path() / ("analytics-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::mutex m;
    std::vector<std::string> received;
    std::atomic<bool> down{true};
    LocalServer server(nullptr, [&](const httplib::Request& req, httplib::Response& res) {
        // While `down` is set the batch is refused before anything is recorded, so the retries of
        // the outage cannot add copies to `received`.
        if (down) {
            res.status = 503;
            return;
        }
        std::lock_guard lock(m);
        for (auto& n : Names(req.body)) received.push_back(n);
    });
    {
        Analytics a(dir, server.url("/events"), 1, 3);
        a.SetInstallationId("id-1");
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(a.LogEvent("e" + std::to_string(i), {{"type", i}}));
        EXPECT_FALSE(a.WaitUntilSent(0.4));  // collector down: nothing delivered, nothing lost
        auto problems = a.TakeProblems();
        ASSERT_EQ(problems.size(), 1u);  // said once per outage
        // The same object has to recover by itself: the five waiting events go out without a new
        // LogEvent.
        down = false;
        EXPECT_TRUE(a.WaitUntilSent(10));
        a.LogEvent("e5");
        EXPECT_TRUE(a.WaitUntilSent(10));
    }
    {
        // A restart sends only what is new.
        Analytics a(dir, server.url("/events"), 1, 3);
        a.LogEvent("e6");
        EXPECT_TRUE(a.WaitUntilSent(10));
    }
    std::lock_guard lock(m);
    // Comparing the whole list checks three things at once: nothing is missing, nothing came
    // twice, and the order of logging was kept across the outage and the restart.
    EXPECT_EQ(received, (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4", "e5", "e6"}));
    std::ifstream log(dir / "events.jsonl");
    std::string first;
    std::getline(log, first);
    auto e = nlohmann::json::parse(first);
    EXPECT_EQ(e["installation"], "id-1");
    EXPECT_EQ(e["params"]["type"], 0);
    EXPECT_EQ(e["time"].get<std::string>().size(), 24u);
    fs::remove_all(dir);
}

TEST(AnalyticsTest, ATornLineFromACrashIsSkippedNotSent) {
    fs::path dir = fs::temp_directory_path() / ("analytics-torn-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The second record breaks off inside a key and has no newline. If "c" were appended straight
    // onto it, the two would form one unreadable line and "c" would be lost as well, so receiving
    // both "a" and "c" shows that the torn tail was closed off.
    std::ofstream(dir / "events.jsonl") << R"({"name": "a"})"
                                        << "\n"
                                        << R"({"name": "b", "par)";
    std::mutex m;
    std::vector<std::string> received;
    LocalServer server(nullptr, [&](const httplib::Request& req, httplib::Response&) {
        std::lock_guard lock(m);
        for (auto& n : Names(req.body)) received.push_back(n);
    });
    {
        Analytics a(dir, server.url("/events"), 1, 10);
        a.LogEvent("c");
        EXPECT_TRUE(a.WaitUntilSent(10));
    }
    std::lock_guard lock(m);
    EXPECT_EQ(received, (std::vector<std::string>{"a", "c"}));
    fs::remove_all(dir);
}

// Lines that do not parse are passed over, as a killed process can leave one cut short. A record
// without an id gives an empty string, which the comparisons by id would then show.
std::vector<std::string> Ids(const fs::path& log) {
    std::vector<std::string> ids;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (nlohmann::json::accept(line))
            ids.push_back(nlohmann::json::parse(line).value("id", ""));
    return ids;
}

// Ids go on across restarts, also when one of the two records of the last number is lost.
TEST(AnalyticsTest, EveryEventHasAnIdNoRestartGivesAgain) {
    fs::path dir = fs::temp_directory_path() / ("analytics-ids-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Each call is one session: the object is built on the same folder, logs its events and is
    // destroyed, so the next call has to find the last number on disk.
    auto run = [&](int events) {
        Analytics a(dir, "", 1, 10);
        a.SetInstallationId("inst");
        for (int i = 0; i < events; ++i) ASSERT_TRUE(a.LogEvent("e"));
    };
    run(3);
    EXPECT_EQ(Ids(dir / "events.jsonl"), (std::vector<std::string>{"inst:1", "inst:2", "inst:3"}));
    run(2);
    // First only the sequence file is lost, leaving the ids in the event log to continue from. The
    // rename below is the reverse: the log is gone and the sequence file remains.
    fs::remove(dir / "events.seq");
    run(2);
    fs::rename(dir / "events.jsonl", dir / "old.jsonl");
    run(2);
    std::vector<std::string> all = Ids(dir / "old.jsonl");
    for (const auto& id : Ids(dir / "events.jsonl")) all.push_back(id);
    // 3 + 2 + 2 events are in the renamed log and 2 in the new one, 9 in all. A set of the same
    // size means that no id was given twice.
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
    for (const auto& id : all) EXPECT_EQ(id.rfind("inst:", 0), 0u) << id;
    fs::remove_all(dir);
}

// The game killed between the collector taking a batch and the record of it: the batch comes
// again, and every copy carries the ids of the first, so the collector can drop them. Nothing is
// lost. The collector answers 0.3 s late, which leaves room for kills in between.
TEST(AnalyticsTest, KillsSendBatchesAgainWithTheSameIdsAndLoseNothing) {
    fs::path dir = fs::temp_directory_path() / ("analytics-kills-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::mutex m;
    std::vector<nlohmann::json> received;
    LocalServer collector(nullptr, [&](const httplib::Request& req, httplib::Response&) {
        // The delay comes before the events are recorded, and the handler carries on when its
        // client dies. A kill during these 0.3 s thus leaves a batch received here but unconfirmed
        // in the sender's folder.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::lock_guard lock(m);
        for (auto& e : nlohmann::json::parse(req.body)) received.push_back(e);
    });
    constexpr int kKills = 11;
    // The fixed seed gives the same sequence of waits in every run, though scheduling still
    // decides where each kill lands.
    std::mt19937 rng(23);
    for (int k = 0; k < kKills; ++k) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child logs without end and never leaves this loop, so it cannot run on into the
            // rest of the test; only the kill stops it.
            Analytics a(dir, collector.url("/events"), 2, 50);
            a.SetInstallationId("inst");
            for (int i = 0;; ++i) {
                a.LogEvent("run" + std::to_string(k), {{"type", i}});
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        // Between 200 and 599 ms, around the collector's 300 ms delay, so that some kills can come
        // before an answer and some after.
        std::this_thread::sleep_for(std::chrono::milliseconds(200 + rng() % 400));
        kill(pid, SIGKILL);
        // Waits until the child is really gone, as the next sender opens the same folder.
        waitpid(pid, nullptr, 0);
    }
    {
        // Logs nothing new; it only has to deliver what the killed runs left in the folder.
        Analytics a(dir, collector.url("/events"), 2, 50);
        ASSERT_TRUE(a.WaitUntilSent(30));
    }
    const std::vector<std::string> logged = Ids(dir / "events.jsonl");
    std::lock_guard lock(m);
    std::map<std::string, nlohmann::json> byId;
    for (const auto& e : received) {
        // emplace keeps the first copy under an id, so a later one is compared with it in full: a
        // number reused for a different event fails here even if the totals agree.
        auto [it, added] = byId.emplace(e["id"].get<std::string>(), e);
        if (!added) {
            EXPECT_EQ(it->second, e) << "two events share the id " << it->first;
        }
    }
    // Equal sizes together with every logged id being present mean that the two sets match, so the
    // collector has no event that the log lacks.
    EXPECT_EQ(byId.size(), logged.size());
    for (const auto& id : logged) EXPECT_TRUE(byId.contains(id)) << id << " never arrived";
    const size_t copies = received.size() - byId.size();
    std::printf("%d kills: %zu events, %zu delivered copies, %zu of them again (same ids)\n",
                kKills, logged.size(), received.size(), copies);
    RecordProperty("copies", static_cast<int>(copies));
    fs::remove_all(dir);
}

// A collector slower than the timeout may have taken the batch: the log says so, with the ids,
// and the sender waits longer before each new try.
TEST(AnalyticsTest, ACollectorSlowerThanTheTimeoutIsNamedWithTheBatchIds) {
    fs::path dir = fs::temp_directory_path() / ("analytics-slow-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::atomic<bool> slow{true};
    std::atomic<int> posts{0};
    LocalServer collector(nullptr, [&](const httplib::Request&, httplib::Response&) {
        // Counted on arrival, so tries that time out are included. With 0.3 s per try and the
        // growing waits, tries start at about 0, 0.55 and 1.35 s and the fourth at 2.65 s, after
        // the 2 s wait; without waits there would be six or seven.
        ++posts;
        if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(800));
    });
    Analytics a(dir, collector.url("/events"), 0.3, 50);
    a.SetInstallationId("inst");
    a.LogEvent("a");
    a.LogEvent("b");
    EXPECT_FALSE(a.WaitUntilSent(2));
    std::vector<std::string> said = a.TakeProblems();
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said[0].find("no complete answer within 0.3 s for a batch of 2 events (ids inst:1 to "
                           "inst:2); sending it again later"),
              std::string::npos)
        << said[0];
    // Backing off: tries 0.25, 0.5, 1 s apart after each 0.3 s wait, not one after another.
    EXPECT_LE(posts.load(), 4);
    // The longer limit below leaves room for the wait already under way, since the sender does not
    // learn at once that the collector is quick again.
    slow = false;
    EXPECT_TRUE(a.WaitUntilSent(15));
    said = a.TakeProblems();
    ASSERT_FALSE(said.empty());
    // The end of the outage is reported too, as the last message, so a log shows when delivery
    // resumed.
    EXPECT_NE(said.back().find("reached again"), std::string::npos) << said.back();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sc
