// The desktop's sender: a thread of its own, woken by each event, that posts a batch and waits
// for its answer.
#include <algorithm>
#include <chrono>

#include "platform/analytics/Analytics.h"
#include "platform/analytics/sender/Shared.h"

namespace sc {

// The future from std::async waits in its destructor, so a caller that drops it blocks until the
// check ends. The task runs on `this`, which must outlive it.
std::future<int> Analytics::CheckDependenciesLater() const {
    return std::async(std::launch::async, [this] { return CheckDependencies(); });
}

void Analytics::StartSender() {
    sender_ = std::thread([shared = shared_] { shared->Send(); });
}

void Analytics::StopSender() {
    if (!sender_.joinable()) return;
    std::unique_lock lock(shared_->mutex);
    shared_->stop = true;
    shared_->cancel.Cancel();
    shared_->wake.notify_all();
    // The wait releases the mutex, which the sender needs in order to set `finished`. Either
    // branch leaves sender_ no longer joinable, since destroying a joinable std::thread ends the
    // program.
    if (shared_->wake.wait_for(lock, kExitWait, [&] { return shared_->finished; })) {
        lock.unlock();
        sender_.join();
    } else {
        sender_.detach();
    }
}

Analytics::Shared::Post Analytics::Shared::PostBatch(uint64_t& offset) {
    Batch batch;
    if (!ReadBatch(offset, batch)) return Post::Nothing;
    if (batch.count > 0) {
        const cloud::HttpResponse r =
            cloud::HttpPost(collector, batch.body, "application/json",
                            {.timeoutSeconds = timeout, .cancel = &cancel});
        // Tested before the answer is judged, so a request cut off by an exit is not taken for an
        // outage. The offset stays where it was, and the batch goes out again.
        if (cancel.cancelled()) return Post::Stopped;
        if (!Answered(batch, r)) return Post::Failed;
    }
    offset = batch.next;
    SaveOffset(offset);
    return Post::Sent;
}

void Analytics::Shared::Send() {
    for (;;) {
        uint64_t offset;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return stop || sentBytes < appendedBytes; });
            if (stop) break;
            offset = sentBytes;
        }
        const Post post = PostBatch(offset);
        if (post == Post::Stopped) break;
        if (post == Post::Sent) {
            pause = 0.25;
            std::lock_guard lock(mutex);
            sentBytes = offset;
            wake.notify_all();
            continue;
        }
        // Down, slow or nothing readable yet: a growing pause, the same for each.
        std::unique_lock lock(mutex);
        // Only `stop` ends this pause early; a new event does not cut it short. Starting at 0.25
        // s, the pauses run 0.5, 1, 2, 4 and then stay at 8 until a turn returns Sent.
        if (wake.wait_for(lock, std::chrono::duration<double>(pause), [&] { return stop; })) break;
        pause = std::min(pause * 2, 8.0);
    }
    std::lock_guard lock(mutex);
    finished = true;
    wake.notify_all();
}

}  // namespace sc
