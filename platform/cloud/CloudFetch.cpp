// The desktop's fetch: the whole request on a worker thread, taken up by the main thread.
#include "platform/cloud/CloudServices.h"

namespace sc {

void CloudServices::FetchAsync() {
    std::lock_guard lock(mutex_);
    if (running_) return;
    if (worker_.joinable()) worker_.join();
    running_ = true;
    done_.reset();
    worker_ = std::thread([this] {
        Fetch result = RunFetch();
        std::lock_guard inner(mutex_);
        done_ = std::move(result);
        running_ = false;
    });
}

}  // namespace sc
