#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/store/SaveFolder.h"

namespace sc {

// Analytics events: each is appended at once as a JSON line to events.jsonl in the state folder
// (so it survives a crash from then on), and, when a collector is configured, a sender thread
// posts the lines not yet delivered in batches, retrying with a growing pause while the collector
// is down or slow (in the browser, which starts no threads, a chain of its timers and fetches
// does the same). How far delivery got is kept in events.sent.
//
// Delivery is at least once: a batch the collector took just before the game was killed, or
// answered after the timeout, is sent again. Every event carries an `id` unique to it, the
// installation id and a sequence number ("INSTALLATION:N"), so a collector drops the copies.
class Analytics {
  public:
    // Sequence numbers are set aside in blocks of this many in events.seq, so a restart never
    // gives out a number again and the file is written once per block, not per event.
    static constexpr uint64_t kSequenceBlock = 1000;
    // The longest an exit waits for a batch in flight: it is cancelled, and a sender that does not
    // end in time (a name lookup that hangs) is left to end by itself. Half a second each, so the
    // fetch and the analytics sender together keep an exit within a second.
    static constexpr std::chrono::milliseconds kExitWait{500};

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
    struct Shared;
    void ReserveSequence();
    // The sender: a thread on the desktop (Sender.cpp), the browser's timers on the web
    // (SenderWeb.cpp). Stopping it waits at most kExitWait.
    void StartSender();
    void StopSender();

    std::filesystem::path dir_;
    std::string installationId_;
    std::shared_ptr<Shared> shared_;
    savefolder::Fd log_;
    bool logFailed_ = false;
    uint64_t nextSequence_ = 1;
    uint64_t reservedTo_ = 0;  // numbers below this are set aside in events.seq
    std::thread sender_;
};

}  // namespace sc
