#pragma once
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sc {

// Analytics events: each is appended at once as a JSON line to events.jsonl in the state folder
// (so it survives a crash from then on), and, when a collector is configured, a sender thread
// posts the lines not yet delivered in batches, retrying with a growing pause while the collector
// is down. How far delivery got is kept in events.sent, so a restart sends each line once.
class Analytics {
  public:
    Analytics(std::filesystem::path stateDir, std::string collectorUrl, double timeoutSeconds,
              int batchSize);
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    void SetInstallationId(std::string id) { installationId_ = std::move(id); }
    // Main thread. False when the event could not be appended (the reason goes to TakeProblems).
    bool LogEvent(std::string_view name, const nlohmann::json& params = nlohmann::json::object());

    // Whether the event log can be written: 0 when it can, else a nonzero status.
    int CheckDependencies() const;
    // The same check off the main thread: on a worker on the desktop, and in the browser (which
    // starts no threads) when the future is first asked, on a later frame.
    std::future<int> CheckDependenciesLater() const;

    std::filesystem::path logPath() const { return dir_ / "events.jsonl"; }
    std::filesystem::path sentPath() const { return dir_ / "events.sent"; }
    // Bytes of the log delivered so far.
    uint64_t sentBytes() const;
    // Waits until every appended line is delivered, or `seconds` pass; true when delivered.
    bool WaitUntilSent(double seconds) const;
    // Problems met since the last call (by the sender too), for the main thread's log.
    std::vector<std::string> TakeProblems();

  private:
    // The sender: a thread running Send on the desktop, a chain of the browser's timers and
    // fetches on the web (SenderWeb.cpp).
    void StartSender();
    void Send();
    static void SenderTurn(void* analytics);
    void SendStep();
    // The lines from `offset` on, at most a batch, as a JSON array; `next` is where they end.
    std::string Batch(uint64_t offset, uint64_t& next, size_t& count) const;
    void SaveOffset(uint64_t offset) const;
    bool PostBatch(uint64_t& offset, bool& failing);
    void Problem(std::string text);

    std::filesystem::path dir_;
    std::string collector_;
    double timeout_;
    size_t batchSize_;
    std::string installationId_;
    std::FILE* log_ = nullptr;
    bool logFailed_ = false;

    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;
    uint64_t appendedBytes_ = 0;
    uint64_t sentBytes_ = 0;
    bool stop_ = false;
    std::vector<std::string> problems_;
    std::thread sender_;
    double pause_ = 0.25;  // the web sender's next wait, growing while the collector is down
    bool failing_ = false;
};

}  // namespace sc
