// The browser's sender: no thread, a chain of timers on the page's event loop. Each turn posts
// the next batch through the browser's fetch and waits for its answer before the next, with the
// desktop's growing pause while the collector is down; events.sent moves only on delivery.
#include <emscripten.h>

#include <algorithm>

#include "platform/analytics/Analytics.h"
#include "platform/cloud/HttpAsync.h"

namespace sc {

void Analytics::SenderTurn(void* analytics) {
    static_cast<Analytics*>(analytics)->SendStep();
}

std::future<int> Analytics::CheckDependenciesLater() const {
    return std::async(std::launch::deferred, [this] { return CheckDependencies(); });
}

void Analytics::StartSender() {
    emscripten_async_call(SenderTurn, this, 0);
}

void Analytics::SendStep() {
    if (stop_) return;
    if (sentBytes_ >= appendedBytes_) {
        emscripten_async_call(SenderTurn, this, 250);  // nothing new: look again shortly
        return;
    }
    uint64_t next = sentBytes_;
    size_t count = 0;
    const std::string body = Batch(sentBytes_, next, count);
    if (next == sentBytes_) {  // only a line still being written
        emscripten_async_call(SenderTurn, this, 250);
        return;
    }
    if (count == 0) {  // torn lines only: nothing to deliver
        sentBytes_ = next;
        SaveOffset(next);
        emscripten_async_call(SenderTurn, this, 0);
        return;
    }
    cloud::HttpPostAsync(
        collector_, body, "application/json", timeout_, [this, next](cloud::HttpResponse r) {
            if (!r.ok()) {
                if (!failing_) Problem("analytics: " + collector_ + ": " + r.error + "; retrying");
                failing_ = true;
                emscripten_async_call(SenderTurn, this, static_cast<int>(pause_ * 1000));
                pause_ = std::min(pause_ * 2, 8.0);
                return;
            }
            if (failing_) Problem("analytics: " + collector_ + " reached again");
            failing_ = false;
            pause_ = 0.25;
            sentBytes_ = next;
            SaveOffset(next);
            emscripten_async_call(SenderTurn, this, 0);
        });
}

}  // namespace sc
