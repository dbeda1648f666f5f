#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "platform/analytics/Analytics.h"
#include "platform/cloud/CloudServices.h"
#include "platform/core/Log.h"
#include "services/AdsManager.h"
#include "services/RemoteConfig.h"
#include "tests/app/TestGame.h"

namespace sc {
namespace {

namespace fs = std::filesystem;

// A server on 127.0.0.1 for the length of a test, answering as `handler` says.
class LocalServer {
  public:
    explicit LocalServer(httplib::Server::Handler get, httplib::Server::Handler post = nullptr) {
        if (get) server_.Get("/config", std::move(get));
        if (post) server_.Post("/events", std::move(post));
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(const char* path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

class RemoteConfigTest : public ::testing::Test {
  protected:
    RemoteConfigTest() { fs::create_directories(state); }
    ~RemoteConfigTest() override { fs::remove_all(state); }
    // Runs one start-up with the source at `url`; the origin delivered, -1 when none.
    int Run(const std::string& url, double timeout = 2) {
        cloud::ServicesSettings s;
        s.remoteConfigUrl = url;
        s.timeoutSeconds = timeout;
        CloudServices cloud(s, game.engine().assets(), state);
        game.engine().services().cloud = &cloud;
        game.WriteScene("A", R"({"objects": [{"name": "Ads", "components": [{"type": "AdsManager"},
          {"type": "RemoteConfig", "fields": {"adsManager": "Ads"}}]}]})");
        game.Load("A");
        int origin = -1;
        for (int i = 0; i < 600 && cloud.fetching(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        game.engine().Tick(1.0 / 60);
        if (Log::Contains("New settings loaded this session")) origin = 2;
        if (Log::Contains("using cached values from a previous session")) origin = 1;
        if (Log::Contains("no local cache file exists; using default values")) origin = 0;
        disableAds = AdsManager::instance->disableAds;
        game.engine().services().cloud = nullptr;
        game.WriteScene("Empty", R"({"objects": []})");
        game.Load("Empty");
        Log::Clear();
        return origin;
    }
    test::TestGame game;
    fs::path state = fs::temp_directory_path() / ("cloud-" + std::to_string(::getpid()));
    bool disableAds = true;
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
                res.set_content(R"({"DisableAds": "yes")", "application/json");
                break;
            default:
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

    mode = 0;
    EXPECT_EQ(Run(url), 2);
    EXPECT_TRUE(disableAds);
    struct Case {
        int mode;
        int origin;
        bool disableAds;
    };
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
    fs::remove(state / "remote_config.json");
    EXPECT_EQ(Run("file:../remote.json"), 0);
    EXPECT_EQ(Run("file:/etc/hostname"), 0);
}

TEST_F(RemoteConfigTest, SignInKeepsOneInstallationId) {
    CloudServices cloud({}, game.engine().assets(), state);
    cloud.SignInAnonymously(game.store(), "InstallationId");
    std::string id = cloud.installationId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id[14], '4');
    CloudServices again({}, game.engine().assets(), state);
    again.SignInAnonymously(game.store(), "InstallationId");
    EXPECT_EQ(again.installationId(), id);
    game.store().WriteText("InstallationId", "'; DROP TABLE");
    again.SignInAnonymously(game.store(), "InstallationId");
    EXPECT_NE(again.installationId(), id);
    EXPECT_EQ(again.installationId().size(), 36u);
}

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

}  // namespace
}  // namespace sc
