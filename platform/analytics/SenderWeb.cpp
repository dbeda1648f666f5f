// The browser's sender: no thread, a chain of timers on the page's event loop. Each turn posts
// the next batch through the browser's fetch and waits for its answer before the next, with the
// desktop's growing pause while the collector is down or slow; events.sent moves only on
// delivery. Each timer and each request in flight holds a share of the state, so one left behind
// by an exit finds it stopped and ends.
#include <emscripten.h>

#include <algorithm>

#include "platform/analytics/Analytics.h"
#include "platform/analytics/sender/Shared.h"
#include "platform/cloud/HttpAsync.h"

namespace sc {

namespace {

constexpr double kIdleSeconds = 0.25;  // nothing new: look again this soon

}  // namespace

std::future<int> Analytics::CheckDependenciesLater() const {
    return std::async(std::launch::deferred, [this] { return CheckDependencies(); });
}

void Analytics::StartSender() {
    emscripten_async_call(Shared::Turn, new std::shared_ptr<Shared>(shared_), 0);
}

void Analytics::StopSender() {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    shared_->cancel.Cancel();  // a request in flight drops its answer
}

void Analytics::Shared::Turn(void* held) {
    const std::shared_ptr<Shared> self = std::move(
        *std::unique_ptr<std::shared_ptr<Shared>>(static_cast<std::shared_ptr<Shared>*>(held)));
    const auto after = [](std::shared_ptr<Shared> s, double seconds) {
        emscripten_async_call(Turn, new std::shared_ptr<Shared>(std::move(s)),
                              static_cast<int>(seconds * 1000));
    };
    // Down, slow or nothing readable yet: a growing pause, the same for each.
    const auto retry = [after](const std::shared_ptr<Shared>& s) {
        after(s, s->pause);
        s->pause = std::min(s->pause * 2, 8.0);
    };
    const auto delivered = [after](const std::shared_ptr<Shared>& s, uint64_t next) {
        s->SaveOffset(next);
        s->pause = 0.25;
        {
            std::lock_guard lock(s->mutex);
            s->sentBytes = next;
        }
        s->wake.notify_all();
        after(s, 0);
    };

    uint64_t offset;
    {
        std::lock_guard lock(self->mutex);
        if (self->stop) return;
        if (self->sentBytes >= self->appendedBytes) return after(self, kIdleSeconds);
        offset = self->sentBytes;
    }
    auto batch = std::make_shared<Batch>();
    if (!self->ReadBatch(offset, *batch)) return retry(self);
    if (batch->count == 0) return delivered(self, batch->next);  // torn lines only
    cloud::HttpPostAsync(self->collector, batch->body, "application/json",
                         {.timeoutSeconds = self->timeout, .cancel = &self->cancel},
                         [self, batch, retry, delivered](cloud::HttpResponse r) {
                             if (self->cancel.cancelled()) return;
                             if (!self->Answered(*batch, r)) return retry(self);
                             delivered(self, batch->next);
                         });
}

}  // namespace sc
