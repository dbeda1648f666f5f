#pragma once
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/analytics/Analytics.h"
#include "platform/cloud/Http.h"

namespace sc {

// What the game thread and the sender share; the sender holds its own share, so one stuck in the
// network can be left behind at exit.
struct Analytics::Shared {
    std::filesystem::path dir;
    std::string collector;
    double timeout = 5;
    size_t batchSize = 50;
    cloud::HttpCancel cancel;

    mutable std::mutex mutex;
    mutable std::condition_variable wake;
    uint64_t appendedBytes = 0;  // under mutex
    uint64_t sentBytes = 0;      // under mutex
    bool stop = false;           // under mutex
    bool finished = false;       // under mutex: the sender has returned
    std::vector<std::string> problems;

    void Problem(std::string text) {
        std::lock_guard lock(mutex);
        if (problems.size() < 100) problems.push_back(std::move(text));
    }

    // The whole lines from an offset on, at most a batch, as a JSON array. Lines torn by a crash
    // are passed over: `count` may be 0 while `next` moves.
    struct Batch {
        std::string body;
        uint64_t next = 0;  // where the lines end
        size_t count = 0;
        std::string firstId, lastId;
    };
    // False when there is no whole line past `offset` yet, or the log cannot be read.
    bool ReadBatch(uint64_t offset, Batch& batch) const;
    // Whether the collector took the batch; says what went wrong, once per outage.
    bool Answered(const Batch& batch, const cloud::HttpResponse& r);
    // events.sent moves to `offset`.
    void SaveOffset(uint64_t offset);

    enum class Post { Sent, Nothing, Failed, Stopped };
    // The desktop's sender thread (Sender.cpp).
    void Send();
    Post PostBatch(uint64_t& offset);
    // The browser's: one turn, then the next on a timer (SenderWeb.cpp); `held` is a share of
    // the state, which the turn takes over.
    static void Turn(void* held);
    // The sender's alone: the wait before the next try, growing while the collector is down or
    // slow, and whether it is.
    double pause = 0.25;
    bool failing = false;
};

}  // namespace sc
